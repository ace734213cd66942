// The echo panel of a channel's effects page: a power switch and five knobs
// bound both ways to EFFECTS_PARAMETERS of the channel selected on the
// console, rebinding at every selection of channel 0 to 8. Message thread.
#pragma once

#include "ui/console/processing/effects/EffectPanelKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class EchoLookAndFeel;
class ReverbLookAndFeel;

namespace MxSyncEffects {
template <bool Shared>
struct Echo;
}

class ChannelEcho : public effect_panel::BoundPanel<MxSyncEffects::Echo<false>>
{
public:
    // The lever between "ON" and "OFF"; it shows what SetOn was last told.
    class PowerSwitch : public juce::Button
    {
    public:
        PowerSwitch();
        ~PowerSwitch() override;

        void SetOn(bool on);
        bool IsOn() const { return on; }

        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;

        juce::Label onLabel, offLabel;
        juce::Rectangle<int> middleArea, onArea, offArea;

    private:
        bool on = false;
        std::unique_ptr<juce::Drawable> lever, nut;
    };

    // The knobs in the order they are set up.
    enum Knob
    {
        level,
        delay,
        decay,
        lowCut,
        highCut,
        knobCount
    };

    // Both must outlive the panel; the panel binds to the selection at once.
    ChannelEcho(SyncMultiClient& client, MxSyncTypes::CurrentChannel& currentChannel);
    ~ChannelEcho() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void sliderValueChanged(juce::Slider* s) override;
    using BoundPanel::OnChanged;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;

    PowerSwitch powerSwitch;
    std::array<juce::Slider, knobCount> knobs;
    // The knob names (in Knob order), then "20Hz", "500Hz", "1kHz", "20kHz".
    std::array<juce::Label, 9> labels;
    juce::Rectangle<int> headerArea, bodyArea, titleArea;
    std::array<juce::Rectangle<float>, 4> dots;

private:
    std::unique_ptr<juce::Drawable> title;
    juce::ColourGradient headerGradient, bodyGradient;
    std::unique_ptr<EchoLookAndFeel> echoLook;
    std::unique_ptr<ReverbLookAndFeel> smallLook;
};
