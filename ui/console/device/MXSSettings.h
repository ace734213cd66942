// The three audio consoles' device page: home page, audio set-up, recording
// transfer, pads and device configuration, by the console mode. It follows
// the current device by itself.
//
// Stand-in: it shows none of this and binds to no console; it paints the
// settings page's background over its whole area. It keeps only its shown
// flag of the references it takes.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

class FilePlayer;
class HidDevices;
class OrvaneSession;
class PadAssigner;
class SyncMultiClient;
enum class MXSUIMode : int;
namespace juce {
class AudioFormatManager;
}

class MXSSettings final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr juce::uint32 backgroundColour = 0xff212121;

    MXSSettings(sigslot::signal_st<>& backRequest, sigslot::signal_st<int>& channelConfigRequest,
                SyncMultiClient& client, juce::AudioFormatManager& formats, Property_Base<MXSUIMode>& uiMode,
                MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& pads,
                MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
                OrvaneSession& session, Property_Base<UID>& currentDevice, HidDevices& hid, PadAssigner& padAssigner,
                Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& miscSystem, MxSyncTypes::StorageVolumes& volumes,
                MxSyncTypes::Output& output, MxSyncTypes::MasterChannel<false>& masterChannel,
                MxSyncTypes::Recorder& recorder, sigslot::signal_st<>& clearSelection, Property_Base<int>& editedPad,
                Property_Base<EffectType>& editedEffect, FilePlayer& player, Property_Base<bool>& interactionEnabled,
                Property_Base<std::pair<UID, bool>>& reselectRequest, Property_Base<ConfigTabType>& configTab,
                Property_Base<ConfigButtonType>& configButton,
                SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes,
                sigslot::signal<bool>& presentInfoRequest, Property_Base<MixType>& mixType,
                sigslot::signal<bool>& resetTreeRequest, Property_Base<unsigned char>& licencesRequest,
                sigslot::signal<bool>& tidelInfoRequest, SyncProperty<int>& selectedBank,
                sigslot::signal<bool>& chanConfigShow, Property_Base<int>& tidelSelectedChannel,
                Property_Base<juce::String>& tidelCustomMix, Property_Base<bool>& consoleChannelBound);
    ~MXSSettings() override;

    void paint(juce::Graphics& g) override;

    // Set by the settings page to the page's visibility after every device change.
    Property_Base<bool> shown { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MXSSettings)
};
