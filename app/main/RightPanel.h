// The right-hand panel of the main window: the settings page of the
// settings-page device, the recordings of the current device, or the prompt
// to pick a device, stacked on one area with at most one in front. It owns
// the state the recordings views share. Message thread only.
#pragma once

#include "app/recordings/MarkerSearch.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

class Airlet2DiskFormatter;
class ApplicationSettings;
class AudioExporter;
class FilePlayer;
class FirmwareDataOTA;
class HidDevices;
class OrvaneContents;
class OrvaneSession;
class PadAssigner;
class RecordingsPanel;
class SettingsPage;
class SyncMultiClient;
enum class MXSUIMode : int;
namespace juce {
class AudioFormatManager;
}

class RightPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;
    static constexpr juce::uint32 backgroundColour = 0xff000000;

    // pageDevice: the engine's settings-page device, which the settings page
    // follows; currentDevice: the device whose recordings show;
    // interactionEnabled: cleared while a dialog of the window shows.
    RightPanel(OrvaneSession& session, HidDevices& hid, FilePlayer& player, juce::AudioFormatManager& formats,
               Property_Base<UID>& pageDevice, AudioExporter& exporter, Property_Base<UID>& currentDevice,
               OrvaneContents& contents, Airlet2DiskFormatter& diskFormatter, sigslot::signal<>& firmwareUpdateRequest,
               sigslot::signal<>& wirelessDiagnosticsRequest, sigslot::signal_st<>& backRequest,
               sigslot::signal_st<int>& channelConfigRequest, SyncMultiClient& client, Property_Base<MXSUIMode>& uiMode,
               MxSyncTypes::Brightness& brightness, MxSyncTypes::SoundPads& pads, MxSyncTypes::Shows& shows,
               MxSyncTypes::CurrentShow& currentShow, MxSyncTypes::SoundPadsRecorder& padRecorder,
               PadAssigner& padAssigner, Mx2NetworkData& networkData, MxSyncTypes::MiscSystem& miscSystem,
               MxSyncTypes::StorageVolumes& volumes, MxSyncTypes::Output& output,
               MxSyncTypes::MasterChannel<false>& masterChannel, MxSyncTypes::Recorder& recorder,
               Property_Base<int>& editedPad, Property_Base<EffectType>& editedEffect,
               Property_Base<bool>& interactionEnabled, ApplicationSettings& settings,
               Property_Base<bool>& audioSetupShown, Property_Base<std::pair<UID, bool>>& reselectRequest,
               Property_Base<ConfigTabType>& configTab, Property_Base<ConfigButtonType>& configButton,
               Property_Base<UID>& pendingDevice, SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>& streamMixes,
               sigslot::signal<bool>& presentInfoRequest, Property_Base<MixType>& mixType,
               sigslot::signal<bool>& resetTreeRequest, Property_Base<unsigned char>& licencesRequest,
               sigslot::signal<bool>& tidelInfoRequest, FirmwareDataOTA& firmwareData, SyncProperty<int>& selectedBank,
               sigslot::signal<bool>& chanConfigShow, Property_Base<int>& tidelSelectedChannel,
               Property_Base<LumaraUIMode>& lumaraUIMode, Property_Base<juce::String>& lumaraProgressText,
               Property_Base<bool>& consoleChannelBound);
    ~RightPanel() override;

    // Sample positions the transport's marker jumps go to; all bits set: none.
    Property_Base<unsigned long long> nextMarker { ~0ull };
    Property_Base<unsigned long long> previousMarker { ~0ull };
    Property_Base<MarkerSearch> markerSearch { MarkerSearch::Cues };

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Which of the settings page, the recordings and the prompt show.
    void UpdateVisibility();

    SettingsPage& getSettingsPage() { return *settingsPage; }
    RecordingsPanel& getRecordingsPanel() { return *recordingsPanel; }
    juce::Label& getSelectDeviceLabel() { return selectDeviceLabel; }

private:
    // Raised by the console page: the recordings selection is dropped.
    sigslot::signal_st<> clearSelection;
    OrvaneSession& session;
    Property_Base<UID>& pageDevice;
    Property_Base<UID>& currentDevice;
    Property_Base<MXSUIMode>& uiMode;
    ApplicationSettings& settings;
    std::unique_ptr<SettingsPage> settingsPage;
    std::unique_ptr<RecordingsPanel> recordingsPanel;
    juce::Label selectDeviceLabel;
    std::vector<sigslot::scoped_connection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightPanel)
};
