// The echo editor of an effect pad: on/off, level, delay, decay, low cut and
// high cut. It shows the channel's echo panel, unbound, in the pad popup's
// own layout, and binds that panel's controls to the pad's record. Message
// thread only.
#pragma once

#include "ui/console/processing/effects/ChannelEcho.h"
#include "ui/console/voicefx/ChannelPanelEditor.h"

// The channel's echo panel laid out as the popup places it.
class EchoPanelInPopup : public ChannelEcho
{
public:
    using ChannelEcho::ChannelEcho;
    void resized() override;
};

class EchoInterface : public voicefx::ChannelPanelEditor<EchoPanelInPopup>
{
public:
    using View = EchoPanelInPopup;

    EchoInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~EchoInterface() override;

    // The binding under the name the popup knows it by.
    void SetPad(int pad) { OnSelectedPadChanged(pad); }

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

};
