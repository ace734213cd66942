// The pitch shift editor of an effect pad: on/off and the shift in
// semitones (-12 to +12, stored as it stands in pitchShiftSemitones) on a
// coarse knob of whole semitones and a fine knob of tenths, the value shown
// between them. Switching it on switches robot and voice disguise off.
// Message thread only.
#pragma once

#include "ui/console/voicefx/PadEffectEditor.h"

#include <memory>

class PitchShiftLookAndFeel;

class PitchShiftInterface : public voicefx::PadEffectEditor
{
public:
    // A slot with a thumb at its top (on) or its foot (off), "ON" and "OFF"
    // beside it.
    class PowerSwitch : public voicefx::PowerSwitchBase
    {
    public:
        PowerSwitch();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Label onLabel, offLabel;
        juce::Rectangle<float> slot, thumb;

    protected:
        void powerStateChanged() override { resized(); }

    private:
        void SetupLabel(juce::Label& label, const juce::String& text);
    };

    PitchShiftInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~PitchShiftInterface() override;

    // "+7.0", "+0.0", "-3.5": the shift clamped to -12..12, one decimal, a
    // NaN as the default.
    static juce::String readoutText(float semitones);

    void resized() override;
    void paint(juce::Graphics& g) override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

    juce::Label coarseLabel, fineLabel, unitLabel, valueLabel;
    juce::Slider coarse, fine;
    std::unique_ptr<PowerSwitch> powerSwitch;
    std::unique_ptr<PitchShiftLookAndFeel> lookAndFeel;
    juce::Rectangle<int> header, coarseCaption, fineCaption, display;
    juce::Rectangle<float> titleArea;

private:
    void SetupLabel(juce::Label& label, const juce::String& text, float points);

    std::unique_ptr<juce::Drawable> title;
};
