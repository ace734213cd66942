// The megaphone editor of an effect pad: on/off and an intensity knob of ten
// positions (stored as distortionOn and distortionIntensity). Message
// thread only.
#pragma once

#include "ui/console/voicefx/PadEffectEditor.h"

#include <array>
#include <memory>

class MegaPhoneLookAndFeel;

class MegaPhoneInterface : public voicefx::PadEffectEditor
{
public:
    // The round button with its lamp.
    class PowerButton : public voicefx::PowerSwitchBase
    {
    public:
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<float> face, lamp;
    };

    MegaPhoneInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    // The megaphone picture (212 x 155), also the popup's megaphone tab icon.
    static std::unique_ptr<juce::Drawable> createPicture();
    static constexpr juce::uint32 pictureInk = 0xFF3A2A10; // the picture's one colour
    ~MegaPhoneInterface() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

    juce::Label intensityLabel, powerLabel;
    juce::Slider knob;
    std::array<juce::Label, 10> numbers;
    std::array<juce::Path, 10> dots;
    juce::Rectangle<int> knobPanel;
    juce::Rectangle<float> pictureArea, titleArea;
    std::unique_ptr<MegaPhoneLookAndFeel> lookAndFeel;
    std::unique_ptr<PowerButton> powerButton;

private:
    void SetupLabel(juce::Label& label, const juce::String& text, float points, juce::uint32 colour);

    std::unique_ptr<juce::Drawable> picture, title;
    juce::ColourGradient background;
};
