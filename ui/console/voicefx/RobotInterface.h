// The robot voice editor of an effect pad: on/off and one of three robot
// types, chosen on a three-position knob or with the icon buttons around it
// (stored as robotOn and robotMix = type / 3). Switching it on switches
// pitch shift and voice disguise off. Message thread only.
#pragma once

#include "ui/console/voicefx/PadEffectEditor.h"

#include <array>
#include <memory>

class RobotLookAndFeel;

class RobotInterface : public voicefx::PadEffectEditor
{
public:
    // One robot type's icon button: lit while its own record's robotMix
    // holds its type.
    class RobotTypeButton : public juce::Button, public SyncPropertyBase<float>::Listener
    {
    public:
        RobotTypeButton(SyncMultiClient& client, int type);
        ~RobotTypeButton() override;

        // Rebinds to pad n's effect record, or to none.
        void BindToPad(int n);
        void OnChanged(SyncPropertyBase<float>& property) override;
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        // The type a stored robotMix shows: 0, 1 for exactly 1/3 as a
        // float, 2 for anything else.
        static int typeShown(float stored);
        // The value the type's button stores.
        static float storedFor(int type);

        bool isSelected() const { return selected; }
        const std::shared_ptr<voicefx::PadEffectsRecord>& Effects() const { return effects; }

        const int type;
        juce::Rectangle<float> iconArea;

    private:
        SyncMultiClient& client;
        std::shared_ptr<voicefx::PadEffectsRecord> effects;
        std::unique_ptr<juce::Drawable> icon;
        bool selected = false;
    };

    // Bar and ring glyphs above and below the lever on its nut.
    class PowerSwitch : public voicefx::PowerSwitchBase
    {
    public:
        PowerSwitch();
        void resized() override;
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Rectangle<float> topStrip, lowerStrip, middle, leverArea;

    protected:
        void powerStateChanged() override;

    private:
        std::unique_ptr<juce::Drawable> bar, ring, base, lever;
    };

    RobotInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~RobotInterface() override;

    void resized() override;
    void paint(juce::Graphics& g) override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

    juce::Slider knob;
    std::unique_ptr<RobotLookAndFeel> lookAndFeel;
    std::array<std::unique_ptr<RobotTypeButton>, 3> typeButtons;
    std::unique_ptr<PowerSwitch> powerSwitch;
    juce::Rectangle<float> titleArea;
    juce::Path bar, upperSeparator, lowerSeparator, dot;
    juce::Point<float> knobCentre;

protected:
    void effectsBound(int pad) override;

private:
    std::unique_ptr<juce::Drawable> title;
};
