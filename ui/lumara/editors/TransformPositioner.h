// Snapping of a layer's frame while it is moved, panned, cropped or scaled on
// the preview, and the guide lines shown meanwhile. Canvas units (1920 x
// 1080); a coordinate snaps within 15 units of a candidate, first match wins.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "lumara/model/LumaraValues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

// What an edge drag does to the frame.
enum class TransformEditCropType : int
{
    Crop = 0,
    Stretch = 1,
};

using SnapRectangles = std::vector<juce::Rectangle<int>>;
// The value an axis snapped to in one drag step; empty when it did not.
using SnapAxis = std::optional<int>;

// Every field of r within +-kTransformWorkingLimit (sizes from 0), so sums of
// two stay far from overflow: console texts may carry any int.
constexpr int kTransformWorkingLimit = 1 << 20;
juce::Rectangle<int> WorkingRange(juce::Rectangle<int> r);

// The editor's snap rectangles in order, then the canvas centre as a
// zero-size rectangle.
SnapRectangles SnapCandidates(const SnapRectangles& snapRectangles);

// Snaps point per axis to the candidates' centres and corners; an axis that
// already has a value keeps it.
void SnapPoint(const SnapRectangles& candidates, juce::Point<int>& point, SnapAxis& x, SnapAxis& y);

// Guide strips 1.5 units thick and X marks for frame as snapped; the empty
// path when neither axis snapped.
juce::Path BuildSnapGuides(juce::Rectangle<int> frame, const SnapRectangles& candidates, const SnapAxis& x,
                           const SnapAxis& y, bool skipVertical, bool skipHorizontal);

class Clock;
class ClockTimer;
class TransformCropper;

// Which editor a handle belongs to.
enum class TransformEditSourceType : int
{
    Layer = 0,
    Overlay = 1,
    Key = 2,
};

// What a drag of the frame's body does: move the frame, or the picture in it.
enum class TransformEditModeType : int
{
    Move = 0,
    Pan = 1,
};

// The frame's body on the canvas-sized editor: moves the frame with
// snapping, or pans the picture inside it, and carries the four 12-unit edge
// strips that crop or stretch. Its bounds follow the transform; 50 ms after
// it is built (on the given clock) it takes them once more.
class TransformPositioner : public juce::Component
{
public:
    // Keeps the frame on its parent (the owner sets the minimum on-screen
    // amounts to the parent's size), then snaps its centre and corners.
    // With snapSuppressed the unsnapped bounds come back, the guides are
    // published all the same.
    class SnapConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        SnapConstrainer(Property_Base<SnapRectangles>& snapRectangles, Property_Base<juce::Path>& snapGuides,
                        Property_Base<bool>& snapSuppressed);

        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                         const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                         bool isStretchingBottom, bool isStretchingRight) override;

    private:
        Property_Base<SnapRectangles>& snapRectangles;
        Property_Base<juce::Path>& snapGuides;
        Property_Base<bool>& snapSuppressed;
    };

    TransformPositioner(Property_Base<LumaraValues::TransformInfo>& transform, Property_Base<bool>& isEditing,
                        Property_Base<TransformEditModeType>& editMode, Property_Base<TransformEditCropType>& cropType,
                        Property_Base<SnapRectangles>& snapRectangles, Property_Base<juce::Path>& snapGuides,
                        Property_Base<bool>& snapSuppressed, Property_Base<juce::Justification>& activeHandle,
                        TransformEditSourceType sourceType, Clock& clock);
    ~TransformPositioner() override;

    // True between this body's press and release in Move mode.
    Property_Base<bool> isDragging { false };
    // Set by the owner when it binds another layer: the rest of the drag
    // does nothing.
    bool dragCancelled = false;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void modifierKeysChanged(const juce::ModifierKeys&) override;
    void resized() override;
    void moved() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;

    // Ctrl pressed or released mid-move: the snap re-applied at once.
    void OnSnapSuppressedChanged(bool suppressed);
    void OnEditModeChanged(TransformEditModeType mode);

    TransformCropper& cropper(int edge);

private:
    Property_Base<LumaraValues::TransformInfo>& transform;
    Property_Base<bool>& isEditing;
    Property_Base<TransformEditModeType>& editMode;
    Property_Base<juce::Path>& snapGuides;
    Property_Base<bool>& snapSuppressed;
    Property_Base<juce::Justification>& activeHandle;
    juce::ComponentDragger dragger;
    std::unique_ptr<SnapConstrainer> constrainer;
    std::unique_ptr<TransformCropper> topCropper, bottomCropper, leftCropper, rightCropper;
    std::unique_ptr<juce::Drawable> moveIcon;
    juce::Rectangle<float> cropAtPress;
    juce::AffineTransform panTransform;
    TransformEditSourceType sourceType;
    std::unique_ptr<ClockTimer> settle;
    std::vector<sigslot::scoped_connection> links;

    void takeFrameBounds();
};
