// The echo editor of an effect pad: on/off, level, delay, decay, low cut and
// high cut. It shows the channel's echo panel, unbound, in the pad popup's
// own layout, and binds that panel's controls to the pad's record. Message
// thread only.
#pragma once

#include "ui/console/processing/ChannelEcho.h"
#include "ui/console/voicefx/DetachedChannel.h"
#include "ui/console/voicefx/PadEffectEditor.h"

#include <memory>

class EchoInterface : public voicefx::PadEffectEditor
{
public:
    using PowerSwitch = ChannelEcho::PowerSwitch;
    using Knob = ChannelEcho::Knob;

    // The channel's echo panel laid out as the popup places it.
    class View : public ChannelEcho
    {
    public:
        using ChannelEcho::ChannelEcho;
        void resized() override;
    };

    EchoInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~EchoInterface() override;

    // The binding under the name the popup knows it by.
    void SetPad(int pad) { OnSelectedPadChanged(pad); }

    void resized() override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

    juce::Slider& knob(Knob k) { return view.knobs[size_t(k)]; }
    PowerSwitch& powerSwitch() { return view.powerSwitch; }

    std::unique_ptr<voicefx::DetachedChannel> detached;
    View view;
};
