/*
 * Resizes a frame from a handle. mouseDown records where the target lies, mouseDrag runs that
 * rectangle through ScaleCornerAlongDiagonal once without and once with snap candidates, and
 * setFrame writes one of the results to transform. Every step starts from startBounds rather than
 * from the previous frame, so rounding and snapping do not add up. snappedBounds is updated even
 * while snapping is suppressed, which lets OnSnapSuppressedChanged apply it as soon as the key is
 * released.
 */
#include "ui/lumara/editors/TransformScaler.h"

#include "ui/common/SvgDrawable.h"

#include <cmath>

namespace {

constexpr float kMinimumFrameSide = 10.0f;
const juce::Colour handleCyan { 0xff1fd6ef };

const char* const crosshairSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">
<path fill="#375266" fill-rule="evenodd" d="M5 0a5 5 0 1 1 0 10A5 5 0 0 1 5 0zm0 1.5a3.5 3.5 0 1 0 0 7a3.5 3.5 0 0 0 0-7z"/>
<path d="M5 1.5v1.5M5 7v1.5M1.5 5h1.5M7 5h1.5M5 4v2M4 5h2" stroke="#375266" stroke-width="1"/></svg>)svg";

bool isMidpoint(int j)
{
    // Sums of juce::Justification flags: top (8) or bottom (16) with horizontally centred (4),
    // left (1) or right (2) with vertically centred (32).
    return j == 12 || j == 20 || j == 33 || j == 34;
}

int roundedLimited(float v)
{
    // Neither clamping nor rounding gives a usable int for NaN, so values that are not finite
    // become 0.
    if (!std::isfinite(v))
        return 0;
    return juce::roundToInt(juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, v));
}

juce::Rectangle<int> roundedFields(juce::Rectangle<float> r)
{
    // The size is rounded on its own, not from the right and bottom edges: x 10.4 with width 20.4
    // gives 10 and 20, so the right edge is 30 although 30.8 would round to 31.
    return { roundedLimited(r.getX()), roundedLimited(r.getY()), roundedLimited(r.getWidth()),
             roundedLimited(r.getHeight()) };
}

float distance(juce::Point<float> a, juce::Point<float> b)
{
    return a.getDistanceFrom(b);
}

} // namespace

// Slides one corner along the frame's diagonal while the opposite corner a stays fixed, which
// keeps the aspect ratio. Flags other than the four corners, and frames without size, return r
// unchanged. x and y receive the values snapped to and should be empty on entry, because SnapPoint
// skips an axis that already has one.
juce::Rectangle<float> ScaleCornerAlongDiagonal(int dx, int dy, int justification, const SnapRectangles& candidates,
                                                SnapAxis& x, SnapAxis& y, juce::Rectangle<float> r)
{
    const auto canvas = kFullFrame().toFloat();
    const juce::Line<float> left { canvas.getTopLeft(), canvas.getBottomLeft() };
    const juce::Line<float> right { canvas.getTopRight(), canvas.getBottomRight() };
    const juce::Line<float> top { canvas.getTopLeft(), canvas.getTopRight() };
    const juce::Line<float> bottom { canvas.getBottomLeft(), canvas.getBottomRight() };

    juce::Point<float> k, a;
    juce::Line<float> first, second;
    switch (justification)
    {
        case 9: k = r.getTopLeft(), a = r.getBottomRight(), first = left, second = top; break;
        case 10: k = r.getTopRight(), a = r.getBottomLeft(), first = right, second = top; break;
        case 17: k = r.getBottomLeft(), a = r.getTopRight(), first = left, second = bottom; break;
        case 18: k = r.getBottomRight(), a = r.getTopLeft(), first = right, second = bottom; break;
        default: return r;
    }
    // A frame of no size has no diagonal to slide along.
    if (!(r.getWidth() > 0.0f && r.getHeight() > 0.0f))
        return r;

    const juce::Line<float> diagonal { a, k };
    juce::Point<float> l1, l2;
    // The returned flag is ignored on purpose of reach: the crossing point is filled in for the
    // extended lines too, and a diagonal with both sides above 0 is never parallel to a border.
    // The nearer crossing is the farthest the corner may go.
    diagonal.intersects(first, l1);
    diagonal.intersects(second, l2);
    const auto l = distance(k, l1) < distance(k, l2) ? l1 : l2;

    // The corner comes no nearer to the fixed one than a frame of 10 units a
    // side: a frame shrunk to nothing could never be grown again.
    const float least = juce::jmax(kMinimumFrameSide / r.getWidth(), kMinimumFrameSide / r.getHeight());
    const auto m = a + (k - a) * least;
    const auto p = k + juce::Point<float>((float) dx, (float) dy);
    const auto v = l - m;
    const float length2 = v.x * v.x + v.y * v.y;
    // Projects the pointer onto the segment from m to l and stops at its ends. For a 400 x 200
    // frame at (100, 100) dragged by its bottom-right corner, m is (120, 110) and l is (1920,
    // 1010). An offset of (100, 0) gives t of about 0.256 and the corner (580, 340), a 480 x 240
    // frame.
    const float t = length2 > 0.0f ? juce::jlimit(0.0f, 1.0f, ((p - m).x * v.x + (p - m).y * v.y) / length2) : 0.0f;
    auto corner = m + v * t;

    if (!candidates.empty())
    {
        juce::Point<int> q {
            (int) juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, corner.x),
            (int) juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, corner.y)
        };
        SnapPoint(candidates, q, x, y);
        // Only one axis can be honoured without leaving the diagonal, and x goes first. In the
        // example above, a snap to x = 590 puts y at 345, so the frame is 490 x 245.
        const juce::Line<float> through { l, a };
        if (x)
            through.intersects({ (float) q.x, 0.0f, (float) q.x, canvas.getHeight() }, corner);
        else if (y)
            through.intersects({ 0.0f, (float) q.y, canvas.getWidth(), (float) q.y }, corner);
        else
            corner = q.toFloat();
    }
    // The rectangle is built from two opposite corners in either order, so one line serves all
    // four handles.
    return { a, corner };
}

TransformScaler::TransformScaler(Property_Base<LumaraValues::TransformInfo>& t, Property_Base<bool>& editing,
                                 Property_Base<SnapRectangles>& rectangles, Property_Base<juce::Path>& guides,
                                 Property_Base<bool>& suppressed, Property_Base<TransformEditCropType>& crop,
                                 Property_Base<juce::Justification>& active, juce::Component& frameBody,
                                 juce::Justification j)
    : transform(t),
      isEditing(editing),
      snapRectangles(rectangles),
      snapGuides(guides),
      snapSuppressed(suppressed),
      cropType(crop),
      activeHandle(active),
      target(frameBody),
      justification(j.getFlags())
{
    setSize(12, 12);
    if (justification == 9)
        handleIcon = createDrawableFromSvg(crosshairSvg);
    links.push_back(snapSuppressed.changed.connect([this](bool v) { OnSnapSuppressedChanged(v); }));
    links.push_back(cropType.changed.connect([this](TransformEditCropType) { repaint(); }));
}

TransformScaler::~TransformScaler() = default;

void TransformScaler::mouseDown(const juce::MouseEvent& e)
{
    // Set while isDragging is still false, so OnSnapSuppressedChanged cannot apply the
    // snappedBounds left by an earlier drag.
    snapSuppressed.set(e.mods.isCommandDown());
    startBounds = target.getBoundsInParent().toFloat();
    isEditing.set(true);
    isDragging.set(true);
    activeHandle.set(juce::Justification(justification));
}

void TransformScaler::mouseDrag(const juce::MouseEvent& e)
{
    if (!isDragging.get())
        return;
    // Window pixels added to canvas units unscaled.
    const auto d = e.getOffsetFromDragStart();
    SnapAxis x, y;
    const auto unsnapped = ScaleCornerAlongDiagonal(d.x, d.y, justification, {}, x, y, startBounds);
    x.reset();
    y.reset();
    const auto candidates = SnapCandidates(snapRectangles.get());
    snappedBounds = roundedFields(ScaleCornerAlongDiagonal(d.x, d.y, justification, candidates, x, y, startBounds));
    snapGuides.set(BuildSnapGuides(snappedBounds, candidates, x, y, false, false));
    // The guides above follow the snapped frame even when the unsnapped one is written here.
    setFrame(snapSuppressed.get() ? roundedFields(unsnapped) : snappedBounds);
}

void TransformScaler::mouseUp(const juce::MouseEvent&)
{
    isEditing.set(false);
    isDragging.set(false);
    snapGuides.set({});
    activeHandle.set(juce::Justification(0));
}

void TransformScaler::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    if (isDragging.get())
        snapSuppressed.set(mods.isCommandDown());
}

void TransformScaler::OnSnapSuppressedChanged(bool suppressed)
{
    // Only the return of snapping acts at once; when it is suppressed, the frame changes with the
    // next drag step.
    if (isDragging.get() && !suppressed)
        setFrame(snappedBounds);
}

void TransformScaler::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(handleCyan);
    if (cropType.get() == TransformEditCropType::Stretch && isMidpoint(justification))
    {
        // The ellipse is flattened across the direction of the edge: a 12 x 12 handle at the top
        // or bottom draws it 12 wide and 9.6 high.
        const bool across = justification == 12 || justification == 20;
        const float ew = across ? w : 0.8f * w, eh = across ? 0.8f * h : h;
        g.drawEllipse((w - ew) / 2.0f, (h - eh) / 2.0f, ew, eh, 2.5f);
    }
    else
        g.fillAll();
    if (handleIcon != nullptr)
        handleIcon->drawWithin(g, { 1.0f, 1.0f, juce::jmax(0.0f, w - 2.0f), juce::jmax(0.0f, h - 2.0f) },
                               juce::RectanglePlacement::centred, 1.0f);
}

void TransformScaler::setFrame(juce::Rectangle<int> frame)
{
    // Works on a copy of the whole value, so crop and corners survive. A TransformPositioner on
    // the same transform then takes the new bounds through its changed signal.
    auto t = transform.get();
    t.placement = frame;
    transform.set(t);
}
