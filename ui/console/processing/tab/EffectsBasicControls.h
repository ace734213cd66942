// The effects mode of a source's processing tab: the "Echo" and "Reverb"
// switches show whether each effect is on for the channel selected on the
// console (0 to 8); a click opens that effect's editor by writing the
// page's effect type and never writes the console. Message thread.
#pragma once

#include "common/Property.h"
#include "sync/tree/SyncProperty.h"
#include "ui/console/kit/buttons/DeviceConfigButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace MxSyncTypes {
class CurrentChannel;
}
namespace MxSyncEffects {
template <bool Shared>
struct Echo;
template <bool Shared>
struct Reverb;
} // namespace MxSyncEffects

class EffectsBasicControls : public juce::Component,
                             public SyncPropertyBase<bool>::Listener,
                             public SyncPropertyBase<int>::Listener
{
public:
    // fxType holds a ChannelFXTypes value as int, as ChannelEffects reads
    // it. All three must outlive the controls.
    EffectsBasicControls(SyncMultiClient& client, Property_Base<int>& fxType, sigslot::signal_st<>& interaction);
    ~EffectsBasicControls() override;

    // Shows the selected channel's echoOn and reverbOn; without a
    // selection the switches keep what they show.
    void Refresh();

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;
    void OnChanged(SyncPropertyBase<bool>& property) override;
    void OnChanged(SyncPropertyBase<int>& property) override;

    static constexpr int channelCount = 9;

    std::unique_ptr<MxSyncTypes::CurrentChannel> currentChannel;
    sigslot::signal_st<>& interactionSignal;
    std::array<std::unique_ptr<MxSyncEffects::Echo<false>>, channelCount> echoRecords;
    std::array<std::unique_ptr<MxSyncEffects::Reverb<false>>, channelCount> reverbRecords;
    DeviceConfigButton echoSwitch, reverbSwitch;
    juce::Label echoLabel, reverbLabel;

private:
    Property_Base<int>& fxType;
};
