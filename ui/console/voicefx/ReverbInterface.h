// The reverb editor of an effect pad: on/off, level, low cut, high cut and
// one of five room sizes (reverbModel = size / 5). It shows the channel's
// reverb panel, unbound, and binds that panel's controls to the pad's
// record. Message thread only.
#pragma once

#include "ui/console/processing/effects/ChannelReverb.h"
#include "ui/console/voicefx/ChannelPanelEditor.h"

class ReverbInterface : public voicefx::ChannelPanelEditor<ChannelReverb>
{
public:
    ReverbInterface(SyncMultiClient& client, Property_Base<int>& selectedPad, MxSyncTypes::SoundPads& pads);
    ~ReverbInterface() override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<float>& property) override;
    using PadEffectEditor::OnChanged;

    juce::Label& modelName() { return view.labels[ChannelReverb::roomName]; }
};
