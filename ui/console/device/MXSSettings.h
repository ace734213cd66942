// The three audio consoles' device page: a frame that follows the current
// device, builds that console's pages (home, input setup, the streaming
// console's audio setup, the pad editor) and shows the one the UI mode asks
// for, with the settings panels and the veils that block the page while the
// console records or moves a show. It writes nothing on the console.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ConsoleTypes.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"
#include "sync/tree/SyncProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class CustomizePadsPage;
class DeviceConfigPanel;
class FilePlayer;
class HidDevices;
class LockoutOverlays;
class MXSHomePanel;
class OrvaneSession;
class PadAssigner;
class SyncMultiClient;
class TidelAudioSetup;
class TidelDeviceSettings;
enum class MXSUIMode : int;
namespace juce {
class AudioFormatManager;
}
namespace MxSyncTypes {
struct ShowControl;
}

class MXSSettings final : public juce::Component,
                          public SyncPropertyBase<int>::Listener,
                          public SyncPropertyBase<TransferModeType>::Listener,
                          public SyncPropertyBase<bool>::Listener
{
public:
    using UID = BaseSessionInfo::UID;

    enum class Model
    {
        none,
        flagship,
        compact,
        streaming,
    };
    // The console model of a USB product id, by the session's device kinds.
    static Model modelOf(std::uint16_t productId);

    // backRequest: the exit request; clearSelection: the transfer view's
    // exit; chanConfigShow: emitted with false when the console locks the
    // page (it closes the channel configuration).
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
    void resized() override;

    // The page factory: drops the previous device's pages and builds uid's.
    void OnCurrentDeviceChanged(UID uid);
    // Shows the pages and panels of mode for the current model.
    void ApplyUIMode(MXSUIMode mode);
    void OnExitRequested();
    void UpdateRecordingLockout();
    void OnDeviceFlagChanged(bool flag);

    void OnChanged(SyncPropertyBase<int>& property) override;
    void OnChanged(SyncPropertyBase<TransferModeType>& property) override;
    void OnChanged(SyncPropertyBase<bool>& property) override;

    // Set by the settings page to the page's visibility after every device change.
    Property_Base<bool> shown { false };
    // Emitted by an exit request in pads mode.
    sigslot::signal_st<> padsExitSignal;

    Property_Base<MXSUIMode>& uiMode;
    sigslot::signal_st<int>& channelConfigRequest;
    SyncMultiClient& client;
    Property_Base<bool>& interactionEnabled;
    HidDevices& hid;

    std::unique_ptr<MxSyncTypes::ShowControl> showControl;

    std::unique_ptr<MXSHomePanel> homePage;
    std::unique_ptr<juce::Component> inputSetupPage;
    std::unique_ptr<TidelAudioSetup> tidelAudioPage;
    std::unique_ptr<CustomizePadsPage> padEditorPage;
    std::unique_ptr<DeviceConfigPanel> configPanel;
    std::unique_ptr<TidelDeviceSettings> tidelSettings;
    std::array<std::unique_ptr<LockoutOverlays>, 4> overlays;

    // The last console product id found; 0xFFFF before any.
    Property_Base<unsigned short> productId { 0xFFFF };
    // Whether the console last reported a transfer mode.
    bool inTransferMode = false;

private:
    void buildPadEditor(Model model, bool legacy);
    std::unique_ptr<juce::Component> buildInputSetup(bool flagship);
    void releasePadEditor();

    OrvaneSession& session;
    Property_Base<UID>& currentDevice;
    MxSyncTypes::MiscSystem& miscSystem;
    MxSyncTypes::Recorder& recorder;
    MxSyncTypes::SoundPadsRecorder& padRecorder;
    sigslot::signal_st<>& transferExit;
    sigslot::signal<bool>& lockoutSignal;
    juce::AudioFormatManager& formats;
    MxSyncTypes::SoundPads& pads;
    MxSyncTypes::CurrentShow& currentShow;
    MxSyncTypes::StorageVolumes& volumes;
    MxSyncTypes::Output& output;
    PadAssigner& padAssigner;
    Property_Base<int>& editedPad;
    Property_Base<EffectType>& editedEffect;
    FilePlayer& player;
    sigslot::signal<bool>& presentInfoRequest;
    SyncProperty<int>& selectedBank;
    SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes;
    Property_Base<int>& tidelSelectedChannel;
    Property_Base<juce::String>& tidelCustomMix;
    Property_Base<bool>& consoleChannelBound;

    sigslot::scoped_connection deviceFlagConnection, currentDeviceConnection, uiModeConnection, shownConnection,
        exitConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MXSSettings)
};
