// The eight 12 x 12 handles on a frame's corners and edge midpoints. A
// corner scales the frame along its diagonal, the opposite corner fixed,
// up to the first canvas edge and down to 10 units a side; the midpoints
// only show the edges (cyan ellipses while stretching, squares while
// cropping). The handles live in window pixels, the frame in canvas units:
// pointer movement is taken as canvas units unscaled. Message thread only.
#pragma once

#include "lumara/model/LumaraValues.h"
#include "ui/lumara/editors/TransformPositioner.h"

#include <memory>
#include <vector>

// The frame spanned by the fixed corner and the dragged corner moved by
// (dx, dy) along the diagonal of start; with candidates, the corner snaps.
// Defined for the four corners (9, 10, 17, 18).
juce::Rectangle<float> ScaleCornerAlongDiagonal(int dx, int dy, int justification, const SnapRectangles& candidates,
                                                SnapAxis& x, SnapAxis& y, juce::Rectangle<float> start);

class TransformScaler : public juce::Component
{
public:
    TransformScaler(Property_Base<LumaraValues::TransformInfo>& transform, Property_Base<bool>& isEditing,
                    Property_Base<SnapRectangles>& snapRectangles, Property_Base<juce::Path>& snapGuides,
                    Property_Base<bool>& snapSuppressed, Property_Base<TransformEditCropType>& cropType,
                    Property_Base<juce::Justification>& activeHandle, juce::Component& target,
                    juce::Justification justification);
    ~TransformScaler() override;

    // True between this handle's press and release.
    Property_Base<bool> isDragging { false };

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void modifierKeysChanged(const juce::ModifierKeys&) override;

    // Ctrl released mid-drag: the snapped frame at once.
    void OnSnapSuppressedChanged(bool suppressed);

private:
    Property_Base<LumaraValues::TransformInfo>& transform;
    Property_Base<bool>& isEditing;
    Property_Base<SnapRectangles>& snapRectangles;
    Property_Base<juce::Path>& snapGuides;
    Property_Base<bool>& snapSuppressed;
    Property_Base<TransformEditCropType>& cropType;
    Property_Base<juce::Justification>& activeHandle;
    juce::Component& target;
    int justification;
    juce::Rectangle<float> startBounds;
    std::unique_ptr<juce::Drawable> handleIcon;
    juce::Rectangle<int> snappedBounds;
    std::vector<sigslot::scoped_connection> links;

    void setFrame(juce::Rectangle<int> frame);
};
