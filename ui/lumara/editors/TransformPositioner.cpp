/*
 * Turns mouse drags on the frame's body into changes of transform, and holds the snapping and
 * guide-building functions the drags rely on. mouseDown stores the start state, and each mouseDrag
 * step passes a proposed rectangle through SnapConstrainer::checkBounds, which also publishes the
 * guides. A move changes the component's bounds first and moved() then copies the position into
 * transform, while a pan writes transform.crop directly. In the other direction, a change of
 * transform reaches the bounds through takeFrameBounds. mouseUp clears the shared editing state,
 * except snapSuppressed, which keeps its last value until the next press.
 */
#include "ui/lumara/editors/TransformPositioner.h"

#include "common/Clock.h"
#include "ui/common/SvgDrawable.h"
#include "ui/lumara/editors/TransformCropper.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The distance is inclusive: with a candidate at 960, a coordinate of 945 snaps and 944 does not.
constexpr std::int64_t kSnapDistance = 15;
constexpr float kStrip = 1.5f;
const juce::Rectangle<int> kCanvas { 0, 0, 1920, 1080 };

// Console frames may carry any int; sums of two must not overflow.
int limited(std::int64_t v)
{
    // The parameter is 64 bits wide so that a caller can pass the sum of two ints and have it
    // clamped before it is narrowed: 2000000 becomes 1048576.
    return (int) juce::jlimit<std::int64_t>(-kTransformWorkingLimit, kTransformWorkingLimit, v);
}

struct Point64
{
    std::int64_t x, y;
};

// Centre, top-left, top-right, bottom-left, bottom-right.
std::array<Point64, 5> candidatePoints(juce::Rectangle<int> r)
{
    // Widened before the additions, so x + w cannot overflow. The halves drop the remainder: a
    // width of 101 puts the centre 50 units from x. The order of the points matters to the
    // callers, because the first one in reach wins and the centre is tried before the corners.
    const std::int64_t x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    return { { { x + w / 2, y + h / 2 }, { x, y }, { x + w, y }, { x, y + h }, { x + w, y + h } } };
}

bool near(std::int64_t a, std::int64_t b)
{
    return std::abs(a - b) <= kSnapDistance;
}

bool within(float a, float lo, float hi)
{
    return a >= lo && a <= hi;
}

struct Guides
{
    juce::RectangleList<float> strips;
    std::vector<juce::Point<float>> marks;
};

// One guide along a line of K; vertical guides run along x = g. Horizontal
// ones are the same with the axes swapped, so both go through one routine on
// transposed rectangles.
void addGuide(Guides& out, float g, juce::Rectangle<int> k, juce::Rectangle<int> frame, bool vertical)
{
    // The swap is its own inverse, so the same lambda takes the rectangles into the transposed
    // space and the finished strip back out. A horizontal strip built as { 540, 0, 1.5, 1920 }
    // comes out at x 0, y 540, 1920 wide and 1.5 high.
    const auto swap = [vertical](juce::Rectangle<float> r) {
        return vertical ? r : juce::Rectangle<float>(r.getY(), r.getX(), r.getHeight(), r.getWidth());
    };
    const auto swapPoint = [vertical](float a, float b) {
        return vertical ? juce::Point<float>(a, b) : juce::Point<float>(b, a);
    };
    // In the transposed frame the guide is vertical: across is x, along is y.
    const auto f = swap(frame.toFloat());
    const auto kf = swap(k.toFloat());
    const auto ki = vertical ? k : juce::Rectangle<int>(k.getY(), k.getX(), k.getHeight(), k.getWidth());
    const auto fi = vertical ? frame
                             : juce::Rectangle<int>(frame.getY(), frame.getX(), frame.getHeight(), frame.getWidth());
    const float fcAcross = f.getX() + f.getWidth() * 0.5f;
    const float fcAlong = f.getY() + f.getHeight() * 0.5f;

    // The half unit of tolerance covers frames of odd size, whose centre was halved in whole
    // numbers for snapping. A frame at 0 with width 101 snaps by 50, while fcAcross is 50.5, and
    // the line is still accepted.
    if (std::abs(g - f.getX()) > 0.5f && std::abs(g - fcAcross) > 0.5f && std::abs(g - f.getRight()) > 0.5f)
        return;
    const float centre = vertical ? (float) kCanvas.getCentreX() : (float) kCanvas.getCentreY();
    // A line on the canvas centre spans the whole canvas and gets no marks here; BuildSnapGuides
    // adds the two end marks when the axis snapped to it.
    if (g == centre)
    {
        out.strips.add(swap({ g, 0.0f, kStrip, vertical ? (float) kCanvas.getHeight() : (float) kCanvas.getWidth() }));
        return;
    }
    const bool through = g == fcAcross;
    float start, end;
    // When the candidate ends before the frame starts, the strip runs from the candidate's near
    // side to the frame's far side, or only to the frame's centre if the line passes exactly
    // through it. With a candidate at y 100 to 200 and a frame at y 400 to 600 sharing the left
    // edge x = 100, it covers y 100 to 600.
    if ((std::int64_t) ki.getY() + ki.getHeight() < fi.getY())
    {
        start = kf.getY();
        end = through ? fcAlong : f.getBottom();
    }
    else
    {
        start = kf.getBottom();
        end = through ? fcAlong : f.getY();
    }
    const float lo = juce::jmin(start, end), length = std::abs(start - end);
    out.strips.add(swap({ g, lo, kStrip, length }));
    // A mark goes wherever the strip meets an edge of either rectangle that also reaches across to
    // g; in the example above that is y 100, 200, 400 and 600. Rectangles without extent across
    // the line, such as the canvas centre point, give none.
    if (length > 0.0f)
        for (const auto& [edgeAlong, from, to] : { std::array<float, 3> { kf.getY(), kf.getX(), kf.getRight() },
                                                   std::array<float, 3> { kf.getBottom(), kf.getX(), kf.getRight() },
                                                   std::array<float, 3> { f.getY(), f.getX(), f.getRight() },
                                                   std::array<float, 3> { f.getBottom(), f.getX(), f.getRight() } })
            if (to > from && within(edgeAlong, lo, lo + length) && within(g, from, to))
                out.marks.push_back(swapPoint(g, edgeAlong));
    if (through)
        out.marks.push_back(swapPoint(fcAcross, fcAlong));
}

} // namespace

juce::Rectangle<int> WorkingRange(juce::Rectangle<int> r)
{
    // Positions keep their sign, but a negative size becomes 0, so later code can rely on sizes
    // from 0 up.
    return { limited(r.getX()), limited(r.getY()), juce::jlimit(0, kTransformWorkingLimit, r.getWidth()),
             juce::jlimit(0, kTransformWorkingLimit, r.getHeight()) };
}

SnapRectangles SnapCandidates(const SnapRectangles& snapRectangles)
{
    SnapRectangles candidates(snapRectangles);
    // Appended last, so a rectangle of the editor wins when both are in reach. With no size, its
    // five candidate points all fall on (960, 540).
    candidates.emplace_back(kCanvas.getX() + kCanvas.getWidth() / 2, kCanvas.getY() + kCanvas.getHeight() / 2, 0, 0);
    return candidates;
}

void SnapPoint(const SnapRectangles& candidates, juce::Point<int>& point, SnapAxis& x, SnapAxis& y)
{
    for (const auto& c : candidates)
    {
        if (x && y)
            return;
        for (const auto& p : candidatePoints(WorkingRange(c)))
        {
            // The axes are settled independently and may take their values from different
            // candidates. With only the canvas centre as candidate, (955, 300) becomes (960, 300):
            // x is 5 away and snaps, y is 240 away and stays empty.
            if (!x && near(point.x, p.x))
            {
                point.x = (int) p.x;
                x = (int) p.x;
            }
            if (!y && near(point.y, p.y))
            {
                point.y = (int) p.y;
                y = (int) p.y;
            }
        }
    }
}

juce::Path BuildSnapGuides(juce::Rectangle<int> frame, const SnapRectangles& candidates, const SnapAxis& x,
                           const SnapAxis& y, bool skipVertical, bool skipHorizontal)
{
    juce::Path path;
    if (!x && !y)
        return path;
    frame = WorkingRange(frame);
    Guides guides;
    const auto canvas = kCanvas.toFloat();
    const auto centre = canvas.getCentre();
    // This strip straddles the centre line, starting at (1920 - 1.5) / 2 = 959.25, whereas those
    // of addGuide start on their line.
    if (x && (float) *x == centre.x && !skipVertical)
    {
        guides.strips.add(canvas.getX() + (canvas.getWidth() - kStrip) * 0.5f, canvas.getY(), kStrip,
                          canvas.getHeight());
        guides.marks.insert(guides.marks.end(), { { centre.x, canvas.getY() }, { centre.x, canvas.getBottom() } });
    }
    if (y && (float) *y == centre.y && !skipHorizontal)
    {
        guides.strips.add(canvas.getX(), canvas.getY() + (canvas.getHeight() - kStrip) * 0.5f, canvas.getWidth(),
                          kStrip);
        guides.marks.insert(guides.marks.end(), { { canvas.getX(), centre.y }, { canvas.getRight(), centre.y } });
    }
    for (const auto& candidate : candidates)
    {
        const auto k = WorkingRange(candidate);
        const auto kf = k.toFloat();
        // Once either axis has snapped, the lines of both directions are tried for every
        // candidate. Thus a line the frame merely happens to touch is shown too, and addGuide
        // drops the rest.
        if (!skipVertical)
            for (float g : { kf.getX(), kf.getX() + kf.getWidth() * 0.5f, kf.getRight() })
                addGuide(guides, g, k, frame, true);
        if (!skipHorizontal)
            for (float g : { kf.getY(), kf.getY() + kf.getHeight() * 0.5f, kf.getBottom() })
                addGuide(guides, g, k, frame, false);
    }
    for (const auto& r : guides.strips)
        path.addRectangle(r);
    for (const auto& p : guides.marks)
    {
        path.addLineSegment({ p.x - 8.0f, p.y - 8.0f, p.x + 8.0f, p.y + 8.0f }, kStrip);
        path.addLineSegment({ p.x + 8.0f, p.y - 8.0f, p.x - 8.0f, p.y + 8.0f }, kStrip);
    }
    return path;
}

TransformPositioner::SnapConstrainer::SnapConstrainer(Property_Base<SnapRectangles>& rectangles,
                                                      Property_Base<juce::Path>& guides,
                                                      Property_Base<bool>& suppressed)
    : snapRectangles(rectangles), snapGuides(guides), snapSuppressed(suppressed)
{
}

void TransformPositioner::SnapConstrainer::checkBounds(juce::Rectangle<int>& bounds,
                                                       const juce::Rectangle<int>& previous,
                                                       const juce::Rectangle<int>& limits, bool stretchingTop,
                                                       bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    // Clamped first because the base class adds and subtracts these values as plain ints.
    bounds = WorkingRange(bounds);
    // The base class applies the on-screen limits before the snap, so the snap has the last word
    // on the position.
    juce::ComponentBoundsConstrainer::checkBounds(bounds, WorkingRange(previous), WorkingRange(limits), stretchingTop,
                                                  stretchingLeft, stretchingBottom, stretchingRight);
    const auto candidates = SnapCandidates(snapRectangles.get());
    SnapAxis x, y;
    auto snapped = bounds;
    for (const auto& c : candidates)
        for (const auto& p : candidatePoints(WorkingRange(c)))
        {
            if (x && y)
                break;
            // Each anchor is measured on the bounds as moved so far.
            for (int anchor = 0; anchor < 5; ++anchor)
            {
                // A 400 x 200 frame at (750, 100) has its centre at x = 950. Against the canvas
                // centre that is 10 short of 960, so the frame moves to x = 760 and x records 960,
                // the line reached rather than the frame's new left edge.
                const auto a = candidatePoints(snapped)[(std::size_t) anchor];
                if (!x && near(a.x, p.x))
                {
                    snapped.setX(limited(snapped.getX() + (p.x - a.x)));
                    x = (int) p.x;
                }
                if (!y && near(a.y, p.y))
                {
                    snapped.setY(limited(snapped.getY() + (p.y - a.y)));
                    y = (int) p.y;
                }
            }
        }
    snapGuides.set(BuildSnapGuides(snapped, candidates, x, y, false, false));
    if (!snapSuppressed.get())
        bounds = snapped;
}

namespace {

const char* const moveGlyphSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="31" height="31" viewBox="0 0 31 31">
<circle cx="15.5" cy="15.5" r="15.5" fill="#1FD6EF"/>
<path fill="#375266" d="M15.5 3l4 5h-8zM15.5 28l-4-5h8zM3 15.5l5-4v8zM28 15.5l-5 4v-8z"/>
<circle cx="15.5" cy="15.5" r="2.5" fill="#375266"/></svg>)svg";

} // namespace

TransformPositioner::TransformPositioner(Property_Base<LumaraValues::TransformInfo>& t, Property_Base<bool>& editing,
                                         Property_Base<TransformEditModeType>& mode,
                                         Property_Base<TransformEditCropType>& cropType,
                                         Property_Base<SnapRectangles>& rectangles, Property_Base<juce::Path>& guides,
                                         Property_Base<bool>& suppressed, Property_Base<juce::Justification>& active,
                                         TransformEditSourceType source, Clock& clock)
    : transform(t),
      isEditing(editing),
      editMode(mode),
      snapGuides(guides),
      snapSuppressed(suppressed),
      activeHandle(active),
      constrainer(std::make_unique<SnapConstrainer>(rectangles, guides, suppressed)),
      moveIcon(createDrawableFromSvg(moveGlyphSvg)),
      sourceType(source)
{
    const auto makeCropper = [&](int edge, juce::MouseCursor::StandardCursorType cursor) {
        auto c = std::make_unique<TransformCropper>(t, cropType, editing, rectangles, guides, suppressed, active, edge);
        c->setMouseCursor(cursor);
        addAndMakeVisible(*c);
        return c;
    };
    // The edge numbers are juce::Justification flags: 8 top, 16 bottom, 1 left, 2 right. cropper()
    // looks the strips up by the same numbers.
    topCropper = makeCropper(8, juce::MouseCursor::TopEdgeResizeCursor);
    bottomCropper = makeCropper(16, juce::MouseCursor::BottomEdgeResizeCursor);
    leftCropper = makeCropper(1, juce::MouseCursor::LeftEdgeResizeCursor);
    rightCropper = makeCropper(2, juce::MouseCursor::RightEdgeResizeCursor);

    links.push_back(transform.changed.connect([this](const LumaraValues::TransformInfo&) { takeFrameBounds(); }));
    links.push_back(editMode.changed.connect([this](TransformEditModeType m) { OnEditModeChanged(m); }));
    links.push_back(snapSuppressed.changed.connect([this](bool v) { OnSnapSuppressedChanged(v); }));
    // Owned here, so the delayed call cannot outlive the positioner.
    settle = std::make_unique<ClockTimer>(clock, [this] {
        // Stopping in its own first callback makes the timer a single shot.
        settle->stop();
        takeFrameBounds();
    });
    settle->start(50);
    // Must come after the four croppers exist, because setBounds can call resized(), which
    // dereferences them.
    takeFrameBounds();
}

TransformPositioner::~TransformPositioner() = default;

TransformCropper& TransformPositioner::cropper(int edge)
{
    switch (edge)
    {
        case 8: return *topCropper;
        case 16: return *bottomCropper;
        case 1: return *leftCropper;
        default: return *rightCropper;
    }
}

void TransformPositioner::takeFrameBounds()
{
    setBounds(WorkingRange(transform.get().placement));
    // Needed even if the bounds stay the same, since the outline also depends on the corner radius
    // in transform.
    repaint();
}

void TransformPositioner::mouseDown(const juce::MouseEvent& e)
{
    // Set before isDragging becomes true, so OnSnapSuppressedChanged returns early and does not
    // touch the frame at the press.
    snapSuppressed.set(e.mods.isCommandDown());
    dragCancelled = false;
    const auto mode = editMode.get();
    if (mode == TransformEditModeType::Move)
    {
        isEditing.set(true);
        isDragging.set(true);
        dragger.startDraggingComponent(this, e);
        const auto at = e.getPosition();
        // Marks the corner of the quadrant that was pressed. In a 400 x 200 frame a press at (100,
        // 150) is left (1) and lower half (16), giving 17, bottom-left.
        activeHandle.set(juce::Justification((at.x < getWidth() / 2 ? 1 : 2) | (at.y < getHeight() / 2 ? 8 : 16)));
    }
    else if (mode != TransformEditModeType::Pan)
        return;
    const auto& t = transform.get();
    cropAtPress = t.crop;
    const auto f = t.placement;
    // Picture units per canvas unit, taking the smaller of the two ratios. A 1920 x 1080 crop
    // shown in a 960 x 540 frame gives 2, so a drag of 10 units pans by 20. A frame side below 1
    // uses 1 instead of dividing by zero.
    const float s = f.getWidth() < 1 || f.getHeight() < 1 ? 1.0f
                                                          : juce::jmin(t.crop.getWidth() / (float) f.getWidth(),
                                                                       t.crop.getHeight() / (float) f.getHeight());
    panTransform = std::isfinite(s) ? juce::AffineTransform::scale(s) : juce::AffineTransform();
}

void TransformPositioner::mouseDrag(const juce::MouseEvent& e)
{
    if (dragCancelled)
        return;
    const auto mode = editMode.get();
    if (mode == TransformEditModeType::Move)
    {
        // The dragger sends the new bounds through the constrainer and moves this component;
        // moved() then carries the position into transform.
        if (isDragging.get())
            dragger.dragComponent(this, e, constrainer.get());
        return;
    }
    if (mode != TransformEditModeType::Pan)
        return;
    auto d = e.getOffsetFromDragStart().toFloat();
    panTransform.transformPoint(d.x, d.y);
    const auto n = [](float v) {
        return juce::roundToInt(
            juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, std::isfinite(v) ? v : 0.0f));
    };
    // The crop moves against the pointer, so the picture appears to follow it. Starting from the
    // crop at the press with the whole offset keeps rounding and snapping from adding up over the
    // steps.
    juce::Rectangle<int> proposed { n(cropAtPress.getX() - d.x), n(cropAtPress.getY() - d.y), n(cropAtPress.getWidth()),
                                    n(cropAtPress.getHeight()) };
    const juce::Rectangle<int> previous { n(cropAtPress.getX()), n(cropAtPress.getY()), proposed.getWidth(),
                                          proposed.getHeight() };
    auto t = transform.get();
    // With no stretching flag set, the constrainer treats the crop as a moved rectangle, so it
    // changes the position and the pan keeps the crop's size.
    constrainer->checkBounds(proposed, previous, t.frame, false, false, false, false);
    t.crop = proposed.toFloat();
    transform.set(t);
}

void TransformPositioner::mouseUp(const juce::MouseEvent&)
{
    isEditing.set(false);
    isDragging.set(false);
    dragCancelled = false;
    snapGuides.set({});
    activeHandle.set(juce::Justification(0));
}

void TransformPositioner::paint(juce::Graphics& g)
{
    if (editMode.get() != TransformEditModeType::Pan || moveIcon == nullptr)
        return;
    moveIcon->drawWithin(g, juce::Rectangle<int>((getWidth() - 92) / 2, (getHeight() - 92) / 2, 92, 92).toFloat(),
                         juce::RectanglePlacement::centred, 0.6f);
}

void TransformPositioner::paintOverChildren(juce::Graphics& g)
{
    if (sourceType == TransformEditSourceType::Layer)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    juce::Path outline, dashed;
    // The radius is held to half the shorter side, beyond which the corner arcs would overlap.
    outline.addRoundedRectangle(0.0f, 0.0f, w, h, juce::jmin(juce::jmin(w, h) / 2.0f, transform.get().corners));
    const float dashes[] = { 20.0f, 20.0f };
    juce::PathStrokeType(9.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke(dashed, outline, dashes, 2);
    juce::Graphics::ScopedSaveState state(g);
    // The stroke reaches 4.5 units inwards from a straight side, less than the 15 cut off here, so
    // dashes show only where a rounded corner curves further in. With a radius of 100 the middle
    // of the arc lies about 29 units from both sides.
    g.reduceClipRegion(15, 15, juce::jmax(0, getWidth() - 30), juce::jmax(0, getHeight() - 30));
    g.setColour(juce::Colour(0x991fd6ef));
    g.fillPath(dashed);
}

void TransformPositioner::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    if (isDragging.get())
        snapSuppressed.set(mods.isCommandDown());
}

void TransformPositioner::resized()
{
    const int w = getWidth(), h = getHeight();
    // The second strip of each pair gets only what the first leaves, so they never overlap or go
    // negative: at height 20 the top takes 12, the bottom 8, and the side strips have no height.
    // The top and bottom strips own the corners.
    const int top = juce::jmin(h, 12), bottom = juce::jmin(h - top, 12);
    const int left = juce::jmin(w, 12), right = juce::jmin(w - left, 12);
    topCropper->setBounds(0, 0, w, top);
    bottomCropper->setBounds(0, h - bottom, w, bottom);
    leftCropper->setBounds(0, top, left, h - top - bottom);
    rightCropper->setBounds(w - right, top, right, h - top - bottom);
}

void TransformPositioner::moved()
{
    auto t = transform.get();
    // Only the position is written. When the move came from takeFrameBounds this is the value just
    // read, unless WorkingRange had to clamp it.
    t.placement.setPosition(getX(), getY());
    transform.set(t);
}

// Also when it is put on an editor already sized.
void TransformPositioner::parentHierarchyChanged()
{
    parentSizeChanged();
}

void TransformPositioner::parentSizeChanged()
{
    // Amounts as large as the parent keep a smaller frame wholly inside and make a larger one
    // cover it. A frame 1200 high on a 1080 canvas can have y from -120 to 0.
    if (auto* parent = getParentComponent())
        constrainer->setMinimumOnscreenAmounts(parent->getHeight(), parent->getWidth(), parent->getHeight(),
                                               parent->getWidth());
}

void TransformPositioner::OnSnapSuppressedChanged(bool)
{
    if (!isDragging.get() || editMode.get() != TransformEditModeType::Move)
        return;
    // Against the canvas the move is held to, so the frame stays where the
    // drag put it (the source's own size is no limit of a frame).
    auto b = getBounds();
    const auto limits = getParentComponent() != nullptr ? getParentComponent()->getLocalBounds() : kFullFrame();
    // Applied to the current bounds, so when snapping returns the frame jumps to a candidate in
    // reach without waiting for the mouse. When it is suppressed, the frame stays put until the
    // next drag step.
    constrainer->checkBounds(b, b, limits, false, false, false, false);
    setBounds(b);
}

void TransformPositioner::OnEditModeChanged(TransformEditModeType)
{
    // The move glyph is painted in Pan mode only.
    repaint();
}
