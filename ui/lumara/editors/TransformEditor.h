// The transform editor: an interactive copy of one layer's, overlay's or
// masking box's frame over the live preview. The editor itself is canvas
// sized (1920 x 1080) inside the scaled preview and holds the frame's body;
// the eight handles and the floating bar of numeric fields live, while it is
// shown, in the unscaled window component given at construction, so they
// keep their size on screen. Everything they change goes into transform,
// which the owner chains with the model. Message thread only.
#pragma once

#include "ui/lumara/editors/TransformCropper.h"
#include "ui/lumara/editors/TransformHandlesHost.h"
#include "ui/lumara/editors/TransformScaler.h"
#include "ui/lumara/editors/TransformSpinners.h"

#include <array>

class Clock;

// The bar under (or over) the frame: move-mode button, crop or stretch
// selector, X/Y, W/H and the corner radius. 448 x 26; 358 x 26 for a key,
// which has neither button nor selector.
class TransformFloatingEditor : public juce::Component
{
public:
    // The corner radius, 0-540, shown as a whole number behind a glyph.
    class CornersSpinner : public FloatSpinner
    {
    public:
        CornersSpinner(TransformProperty& transform, Property_Base<float>& cornerRadius);
        ~CornersSpinner() override;

        void paint(juce::Graphics&) override;
        void SetValue(float v) override;
        void Step(int steps) override;
        void UpdateText() override;

    private:
        TransformProperty& transform;
        Property_Base<float>& cornerRadius;
        std::unique_ptr<juce::Drawable> icon;
        sigslot::scoped_connection transformLink;
    };

    // Toggled (the cyan glyph) while the body pans the picture.
    class Button : public juce::Button
    {
    public:
        Button();
        ~Button() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    private:
        std::unique_ptr<juce::Drawable> offImage, onImage;
    };

    class CropModeSelector : public juce::Component
    {
    public:
        explicit CropModeSelector(Property_Base<TransformEditCropType>& cropType);
        void paint(juce::Graphics&) override;
        void resized() override;
        void OnCropTypeChanged(TransformEditCropType type);

        juce::DrawableButton cropButton { "", juce::DrawableButton::ImageFitted };
        juce::DrawableButton stretchButton { "", juce::DrawableButton::ImageFitted };

    private:
        Property_Base<TransformEditCropType>& cropType;
        sigslot::scoped_connection cropTypeLink;
    };

    TransformFloatingEditor(TransformProperty& transform, Property_Base<TransformEditModeType>& editMode,
                            Property_Base<TransformEditCropType>& cropType, Property_Base<bool>& isEditing,
                            TransformEditSourceType sourceType);
    ~TransformFloatingEditor() override;

    void resized() override;
    void OnEditModeChanged(TransformEditModeType mode);

    Button moveButton;
    CropModeSelector cropModeSelector;
    std::unique_ptr<XYSpinner> xySpinner;
    std::unique_ptr<WHSpinner> whSpinner;
    Property_Base<float> cornerRadius { 0.0f };
    std::unique_ptr<CornersSpinner> cornersSpinner;

private:
    std::vector<sigslot::scoped_connection> links;
};

class TransformEditor : public juce::Component, private juce::ComponentListener
{
public:
    TransformEditor(TransformEditSourceType sourceType, Clock& clock);
    ~TransformEditor() override;

    Property_Base<bool> isShown { false };
    TransformProperty transform;
    Property_Base<bool> isEditing { false };
    Property_Base<TransformEditModeType> editMode { TransformEditModeType::Move };
    Property_Base<TransformEditCropType> cropType { TransformEditCropType::Crop };
    Property_Base<SnapRectangles> snapRectangles;
    Property_Base<juce::Path> snapGuides;
    Property_Base<bool> snapSuppressed { false };
    Property_Base<juce::Justification> activeHandle { juce::Justification(0) };
    std::unique_ptr<TransformPositioner> positioner;
    // Top-left, top-right, top, bottom, left, right, bottom-left, bottom-right.
    std::array<std::unique_ptr<TransformScaler>, 8> scalers;
    std::unique_ptr<TransformFloatingEditor> floatingEditor;

    // The distance guides from the dragged edges to the canvas borders.
    void paint(juce::Graphics&) override;
    void OnShownChanged(bool shown);

private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    // The nearest enclosing TransformHandlesHost; none outside one.
    juce::Component* handlesHost() const;
    // The eight scalers, then the bar.
    std::array<juce::Component*, 9> handlesAndBar() const;

    std::vector<sigslot::scoped_connection> links;
};
