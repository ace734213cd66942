// The right-hand panel of the main window: the selected device's settings
// page and its recordings. It builds and owns the settings page, lays it over
// its whole area and keeps the page's device equal to the settings-page
// device it is given (one way).
//
// Stand-in: it has no recordings panel and no device-selection text; it
// paints its background and the settings-page device's name beneath the
// settings page. The references it takes are those the panel and its pages
// will use; it hands the settings page its own and holds none of them but
// the session and the settings-page device.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

class Airlet2DiskFormatter;
class ApplicationSettings;
class AudioExporter;
class FilePlayer;
class FirmwareDataOTA;
class HidDevices;
class OrvaneContents;
class OrvaneSession;
class PadAssigner;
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
    // follows. Message thread only.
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

    void paint(juce::Graphics& g) override;
    void resized() override;

    SettingsPage& getSettingsPage() { return *settingsPage; }
    // The name painted for the settings-page device: the record's name (or
    // the kind's default) as the tiles show device texts, on one line; empty
    // for no device or one without a record.
    juce::String deviceNameText() const;

    // The name shown changed: repaint, and describe the panel by it.
    void OnNameChanged();

private:
    OrvaneSession& session;
    Property_Base<UID>& pageDevice;
    // Raised by the console page: the recordings panel drops its selection.
    sigslot::signal_st<> clearSelection;
    std::unique_ptr<SettingsPage> settingsPage;
    sigslot::scoped_connection pageDeviceConnection;
    sigslot::scoped_connection deviceChangedConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightPanel)
};
