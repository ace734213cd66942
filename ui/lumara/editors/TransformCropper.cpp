/*
 * Drags one edge of a frame and publishes the resulting placement, plus the matching crop in Crop
 * mode, through the shared transform property. mouseDown takes a snapshot of the transform and
 * derives the source scale and the offset limits; mouseDrag recomputes the result from that
 * snapshot on each move, so rounding does not build up. A drag yields two frames, the plain one
 * and the snapped one, and snapSuppressed chooses which is published. mouseUp clears the shared
 * editing state that mouseDown raised.
 */
#include "ui/lumara/editors/TransformCropper.h"

#include <cmath>

namespace {

constexpr int kLeastSide = 10;

// Edges are JUCE justification flags: 1 left, 2 right, 8 top; the switches below treat anything
// else as bottom. The name refers to the direction of travel: left and right edges move along x.
bool horizontalEdge(int edge)
{
    return edge == 1 || edge == 2;
}

// Truncated toward zero; a number beyond the working range (or none) is held to it.
int truncated(float v)
{
    // NaN has no place in a range and would make the cast to int undefined, so it is caught before
    // the clamp.
    if (!std::isfinite(v))
        return 0;
    return (int) juce::jlimit(-(float) kTransformWorkingLimit, (float) kTransformWorkingLimit, v);
}

} // namespace

TransformCropper::TransformCropper(Property_Base<LumaraValues::TransformInfo>& t,
                                   Property_Base<TransformEditCropType>& crop, Property_Base<bool>& editing,
                                   Property_Base<SnapRectangles>& rectangles, Property_Base<juce::Path>& guides,
                                   Property_Base<bool>& suppressed, Property_Base<juce::Justification>& active, int e)
    : transform(t),
      cropType(crop),
      isEditing(editing),
      snapRectangles(rectangles),
      snapGuides(guides),
      snapSuppressed(suppressed),
      activeHandle(active),
      edge(e)
{
    suppressedLink = snapSuppressed.changed.connect([this](bool v) { OnSnapSuppressedChanged(v); });
}

TransformCropper::~TransformCropper() = default;

void TransformCropper::mouseDown(const juce::MouseEvent& e)
{
    // Set before isDragging, so the handler this may trigger returns early and leaves the
    // transform alone.
    snapSuppressed.set(e.mods.isCommandDown());
    startTransform = transform.get();
    const auto f = WorkingRange(startTransform.placement);
    const auto c = startTransform.crop;
    const auto s = startTransform.frame;
    // Source pixels per canvas unit. An axis whose frame or crop has no size
    // has no scale: the frame itself stands for the source there, and the
    // crop is left alone, so nothing infinite reaches the transform.
    const float sx = f.getWidth() > 0 ? c.getWidth() / (float) f.getWidth() : 0.0f;
    const float sy = f.getHeight() > 0 ? c.getHeight() / (float) f.getHeight() : 0.0f;
    const bool xScale = std::isfinite(sx) && sx > 0.0f && std::isfinite(c.getX());
    const bool yScale = std::isfinite(sy) && sy > 0.0f && std::isfinite(c.getY());
    const auto frame = f.toFloat();
    // Where the whole source would lie on the canvas at the current scale. A crop 960 wide shown
    // 480 wide gives sx = 2; with crop x 100 and frame x 200, the source starts at 200 - 100 / 2 =
    // 150.
    sourceExtent = { xScale ? frame.getX() - c.getX() / sx : frame.getX(),
                     yScale ? frame.getY() - c.getY() / sy : frame.getY(),
                     xScale ? (float) s.getWidth() / sx : frame.getWidth(),
                     yScale ? (float) s.getHeight() / sy : frame.getHeight() };

    const bool crop = cropType.get() == TransformEditCropType::Crop;
    const auto& x = sourceExtent;
    // Limits of the edge's offset; an axis of no size keeps the last ones.
    const bool across = horizontalEdge(edge);
    if ((across ? f.getWidth() : f.getHeight()) > 0)
    {
        const int start = across ? f.getX() : f.getY();
        const int end = across ? f.getRight() : f.getBottom();
        const int size = across ? f.getWidth() : f.getHeight();
        const int canvasEnd = across ? 1920 : 1080;
        if (edge == 1 || edge == 8)
        {
            // Offsets count from the edge's starting position. With the frame at 200, 480 wide,
            // and the source at 150, Crop allows -50 to 470; Stretch allows -200, which reaches
            // the canvas edge.
            minOffset = (crop ? juce::jmax(0, truncated(across ? x.getX() : x.getY())) : 0) - start;
            maxOffset = size - kLeastSide;
        }
        else
        {
            minOffset = kLeastSide - size;
            maxOffset = (crop ? juce::jmin(canvasEnd, truncated(across ? x.getRight() : x.getBottom())) : canvasEnd)
                        - end;
        }
        // A scale of 0 tells mouseDrag to leave the crop as it is.
        cropScale = across ? (xScale ? sx : 0.0f) : (yScale ? sy : 0.0f);
    }
    isDragging.set(true);
    isEditing.set(true);
    // The flag goes out to whoever shows the active handle; mouseUp resets it to 0, meaning none.
    activeHandle.set(juce::Justification(edge));
}

void TransformCropper::mouseDrag(const juce::MouseEvent& e)
{
    if (!isDragging.get())
        return;
    const auto f = WorkingRange(startTransform.placement);
    const auto c = startTransform.crop;
    const auto offset = e.getOffsetFromDragStart();
    const int d = horizontalEdge(edge) ? offset.x : offset.y;
    int o = d > maxOffset ? maxOffset : d;
    if (d < minOffset)
        o = minOffset;

    // The plain frame: the dragged edge moves by o and the opposite edge stays put. point is the
    // corner on the moving edge that is offered for snapping.
    juce::Rectangle<int> u;
    juce::Point<int> point;
    switch (edge)
    {
        case 1:
            u = { f.getX() + o, f.getY(), juce::jmax(0, f.getWidth() - o), f.getHeight() };
            point = { u.getX(), f.getY() };
            break;
        case 2:
            u = { f.getX(), f.getY(), juce::jmax(0, f.getWidth() + o), f.getHeight() };
            point = { f.getX() + u.getWidth(), f.getY() };
            break;
        case 8:
            u = { f.getX(), f.getY() + o, f.getWidth(), juce::jmax(0, f.getHeight() - o) };
            point = { f.getX(), u.getY() };
            break;
        default:
            u = { f.getX(), f.getY(), f.getWidth(), juce::jmax(0, f.getHeight() + o) };
            point = { f.getX(), f.getY() + u.getHeight() };
            break;
    }

    const auto candidates = SnapCandidates(snapRectangles.get());
    SnapAxis x, y;
    SnapPoint(candidates, point, x, y);
    const bool across = horizontalEdge(edge);
    const int p = across ? point.x : point.y;
    // A snap is accepted just within the source's extent, in Stretch mode too; beyond it
    // snappedBounds remains the plain frame.
    const int lo = truncated(across ? sourceExtent.getX() : sourceExtent.getY());
    const int hi = truncated(across ? sourceExtent.getRight() : sourceExtent.getBottom());
    snappedBounds = u;
    if (lo <= p && p <= hi)
    {
        switch (edge)
        {
            // The far edge is held and the width follows from it: with the right edge at 680, a
            // snap to 195 gives a width of 485.
            case 1: snappedBounds = { p, f.getY(), juce::jmax(0, u.getRight() - p), f.getHeight() }; break;
            case 2:
                snappedBounds = { juce::jmin(f.getX(), p), f.getY(), juce::jmax(0, p - f.getX()), f.getHeight() };
                break;
            case 8: snappedBounds = { f.getX(), p, f.getWidth(), juce::jmax(0, u.getBottom() - p) }; break;
            default:
                snappedBounds = { f.getX(), juce::jmin(f.getY(), p), f.getWidth(), juce::jmax(0, p - f.getY()) };
                break;
        }
    }
    const auto frame = snapSuppressed.get() ? u : snappedBounds;

    auto crop = c;
    if (cropType.get() == TransformEditCropType::Crop && cropScale > 0.0f)
    {
        const float k = cropScale;
        switch (edge)
        {
            case 1:
                // The crop loses what the frame lost, times the scale. Narrowing the frame by 100
                // at k = 2 moves crop x from 100 to 300 and cuts its width from 960 to 760, so its
                // right edge stays at 1060.
                crop.setX(c.getX() + (float) (f.getWidth() - frame.getWidth()) * k);
                crop.setWidth(juce::jmax(0.0f, c.getRight() - crop.getX()));
                break;
            case 2:
                crop.setWidth(juce::jmax(0.0f, c.getWidth() - (float) (f.getWidth() - frame.getWidth()) * k));
                break;
            case 8:
                crop.setY(c.getY() + (float) (f.getHeight() - frame.getHeight()) * k);
                crop.setHeight(juce::jmax(0.0f, c.getBottom() - crop.getY()));
                break;
            default:
                crop.setHeight(juce::jmax(0.0f, c.getHeight() - (float) (f.getHeight() - frame.getHeight()) * k));
                break;
        }
    }
    // Starts from the snapshot and is set once, so listeners get placement and crop together; the
    // other fields return to their values at the press.
    auto t = startTransform;
    t.placement = frame;
    t.crop = crop;
    transform.set(t);
    snapGuides.set(BuildSnapGuides(snappedBounds, candidates, x, y, !across, across));
}

void TransformCropper::mouseUp(const juce::MouseEvent&)
{
    isDragging.set(false);
    isEditing.set(false);
    activeHandle.set(juce::Justification(0));
    snapGuides.set({});
}

void TransformCropper::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x991fd6ef));
}

void TransformCropper::modifierKeysChanged(const juce::ModifierKeys& mods)
{
    // Lets the key take effect during a drag without a mouse move; outside a drag the shared flag
    // is left alone.
    if (isDragging.get())
        snapSuppressed.set(mods.isCommandDown());
}

void TransformCropper::OnSnapSuppressedChanged(bool suppressed)
{
    // The flag is shared, so a strip that is not being dragged may hear the change too and must
    // not write the transform.
    if (!isDragging.get() || suppressed)
        return;
    auto t = transform.get();
    t.placement = snappedBounds;
    transform.set(t);
}
