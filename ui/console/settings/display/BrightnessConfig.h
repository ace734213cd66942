// The Brightness page of the console settings (the console's GUI node):
// automatic screen brightness, the screen's brightness, the button lights'
// inactive and active brightness, and when the screen dims. Sliders and the
// switch write at once (SetNow); every control follows the tree, and the
// console's values move them without writing back. ButtonBrightnessComponent
// and DimAfterComponent also serve the streaming console's settings page.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/settings/display/DimAfterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BrightnessConfigLookAndFeel;

// Caption column (picture over a caption), a small sun, the slider and a
// large sun: what the screen and the buttons block share.
class BrightnessSliderBlock : public juce::Component, protected juce::Slider::Listener
{
public:
    ~BrightnessSliderBlock() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label caption;
    std::unique_ptr<juce::Drawable> captionIcon, smallIcon, largeIcon;
    juce::Rectangle<int> captionIconArea, smallIconArea, largeIconArea;
    juce::Slider slider;

protected:
    struct Sizes
    {
        int captionIconWidth, captionIconHeight, smallIcon, largeIcon;
        bool smallIconCentred; // else at (height - size) / 2, the same unless odd
    };
    BrightnessSliderBlock(MxSyncTypes::Brightness& brightness, const char* captionText, const char* description,
                          juce::Slider::SliderStyle style, Sizes sizes);

    MxSyncTypes::Brightness& brightness;
    std::unique_ptr<BrightnessConfigLookAndFeel> lookAndFeel;
    std::vector<sigslot::scoped_connection> links;

private:
    Sizes sizes;
};

class DisplayBrightnessComponent final : public BrightnessSliderBlock
{
public:
    explicit DisplayBrightnessComponent(MxSyncTypes::Brightness& brightness);

    // The slider takes clicks only while enabled (drawn at 0.4 otherwise).
    Property_Base<bool> displayEnabled { false };
    Property_Base<int> displayValue { 0 };

private:
    void sliderValueChanged(juce::Slider* s) override;
};

class ButtonBrightnessComponent final : public BrightnessSliderBlock
{
public:
    explicit ButtonBrightnessComponent(MxSyncTypes::Brightness& brightness);

    // The minimum thumb is the inactive lights', the maximum the active's.
    Property_Base<int> inactiveValue { 0 };
    Property_Base<int> activeValue { 0 };

    // Both thumbs to inactiveValue and activeValue, without notification.
    void ShowValues();

private:
    void sliderValueChanged(juce::Slider* s) override;
};

class BrightnessConfig final : public juce::Component,
                               private SyncPropertyBase<bool>::Listener,
                               private SyncPropertyBase<int>::Listener,
                               private juce::Button::Listener
{
public:
    // A 49 x 26 pill with a 22-px thumb, white when on; follows the
    // property, never its own clicks.
    class AutoBrightSwitch final : public juce::Button, private SyncPropertyBase<bool>::Listener
    {
    public:
        explicit AutoBrightSwitch(SyncProperty<bool>& autoBrightness);
        ~AutoBrightSwitch() override;

        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        SyncProperty<bool>& autoBrightness;
        juce::Rectangle<float> body, leftEnd, rightEnd, thumb;

    private:
        void OnChanged(SyncPropertyBase<bool>& p) override;
    };

    explicit BrightnessConfig(MxSyncTypes::Brightness& brightness);
    ~BrightnessConfig() override;

    void resized() override;

    MxSyncTypes::Brightness& brightness;
    juce::Label switchCaption;
    std::unique_ptr<AutoBrightSwitch> autoSwitch;
    std::unique_ptr<DimAfterComponent> dimAfter;
    std::unique_ptr<ButtonBrightnessComponent> buttonBrightness;
    std::unique_ptr<DisplayBrightnessComponent> displayBrightness;

private:
    void buttonClicked(juce::Button* b) override;
    void OnChanged(SyncPropertyBase<bool>& p) override;
    void OnChanged(SyncPropertyBase<int>& p) override;
};
