// The voice disguise editor of an effect pad: one lever switch with its
// lamps (stored as voiceDisguiseOn). Switching it on switches robot and
// pitch shift off. Message thread only.
#pragma once

#include "ui/console/voicefx/PadEffectEditor.h"

#include <memory>

class VoiceDisguiseInterface : public voicefx::PadEffectEditor
{
public:
    // A lever on a body between caps, "ON" above and "OFF" below, a lamp
    // beside each end.
    class PowerSwitch : public voicefx::PowerSwitchBase
    {
    public:
        PowerSwitch();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label onLabel, offLabel;
        juce::Path upperCap, lowerCap, slot, upperLamp, lowerLamp;
        juce::Rectangle<float> body, lever;

    protected:
        void powerStateChanged() override { resized(); }

    private:
        void SetupLabel(juce::Label& label, const juce::String& text);
    };

    VoiceDisguiseInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~VoiceDisguiseInterface() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider*) override {}
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>&) override {}
    using PadEffectEditor::OnChanged;

    std::unique_ptr<PowerSwitch> powerSwitch;
    juce::Rectangle<float> pictureArea, smallPictureArea, titleArea;
    int layouts = 0; // how often the editor was laid out

private:
    std::unique_ptr<juce::Drawable> picture, smallPicture, title;
    juce::ColourGradient background;
};
