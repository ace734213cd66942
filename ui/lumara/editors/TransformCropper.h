// One 12-unit strip along the inside of a frame's edge: dragged, it crops
// the picture (Crop) or stretches it (Stretch), never past the canvas, in
// Crop mode never past the source picture's edge, and down to 10 units
// (a snap may go below, never below 0). Built by the positioner. Message
// thread only.
#pragma once

#include "ui/lumara/editors/TransformPositioner.h"

class TransformCropper : public juce::Component
{
public:
    TransformCropper(Property_Base<LumaraValues::TransformInfo>& transform,
                     Property_Base<TransformEditCropType>& cropType, Property_Base<bool>& isEditing,
                     Property_Base<SnapRectangles>& snapRectangles, Property_Base<juce::Path>& snapGuides,
                     Property_Base<bool>& snapSuppressed, Property_Base<juce::Justification>& activeHandle, int edge);
    ~TransformCropper() override;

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
    Property_Base<TransformEditCropType>& cropType;
    Property_Base<bool>& isEditing;
    Property_Base<SnapRectangles>& snapRectangles;
    Property_Base<juce::Path>& snapGuides;
    Property_Base<bool>& snapSuppressed;
    Property_Base<juce::Justification>& activeHandle;
    LumaraValues::TransformInfo startTransform;
    juce::Rectangle<float> sourceExtent;
    int minOffset = 0;
    int maxOffset = 0;
    float cropScale = 0.0f;
    int edge;
    juce::Rectangle<int> snappedBounds;
    sigslot::scoped_connection suppressedLink;
};
