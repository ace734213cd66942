// The reverb panel of a channel's effects page: a slide switch, LEVEL, LOW
// CUT, HIGH CUT and the five-step SIZE knob with its room name, bound both
// ways to EFFECTS_PARAMETERS of the channel selected on the console (channels
// 0 to 8, as the echo panel). Message thread.
#pragma once

#include "ui/console/processing/effects/EffectPanelKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ReverbLookAndFeel;

namespace MxSyncEffects {
template <bool Shared>
struct Reverb;
}

class ChannelReverb : public effect_panel::BoundPanel<MxSyncEffects::Reverb<false>>
{
public:
    // A black slot with a white thumb, up when on; it shows what SetOn was
    // last told.
    class PowerSwitch : public juce::Button
    {
    public:
        PowerSwitch();

        void SetOn(bool on);
        bool IsOn() const { return on; }

        void resized() override;
        void paintButton(juce::Graphics& g, bool over, bool down) override;

        juce::Rectangle<int> thumb;

    private:
        bool on = false;
    };

    enum Knob
    {
        level,
        lowCut,
        highCut,
        size,
        knobCount
    };

    // The labels, in the order they are listed.
    enum Label
    {
        levelName,
        lowCutName,
        highCutName,
        levelMin,
        levelMax,
        lowCutMin,
        lowCutMax,
        highCutMin,
        highCutMax,
        switchOn,
        switchOff,
        sizeMarks, // five, " S " to "XXL"
        roomName = sizeMarks + 5,
        labelCount
    };

    // The room model k's name (k 0 to 4), else empty.
    static juce::String RoomName(int k);

    ChannelReverb(SyncMultiClient& client, MxSyncTypes::CurrentChannel& currentChannel);
    ~ChannelReverb() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void sliderValueChanged(juce::Slider* s) override;
    using BoundPanel::OnChanged;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;

    PowerSwitch powerSwitch;
    std::array<juce::Slider, knobCount> knobs;
    std::array<juce::Label, labelCount> labels;
    juce::Rectangle<int> panelArea, titleArea, roomNameArea;
    juce::Path outline, ticks;

private:
    std::array<std::unique_ptr<ReverbLookAndFeel>, 3> looks;
    std::unique_ptr<juce::Drawable> title;
};
