// The engine: owner of every long-lived object of the program that is not
// user interface. The application builds exactly one after the settings, the
// self-updater and the firmware data, and destroys it before them.
//
// Members are built in declaration order, each taking references only to
// members before it and to the constructor's arguments, and destroyed in
// the reverse order; none is replaced during the engine's life. Everything
// is public to the user interface, which owns none of it. Message thread only.
#pragma once

#include "assembly/OrvaneAudioCallback.h"
#include "assembly/OutputDeviceSetup.h"
#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "session/Session.h"
#include "sync/records/ConsoleRecordsFwd.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OrvaneAppUpdater;
class FirmwareDataOTA;
class FirmwareTables;
class AudioExporter;
class HidDevices;
class GenericFirmwareUpdater;
class Airlet2BackUp;
class Airlet2Checker;
class Airlet2DiskFormatter;
class Airlet2FactoryResetter;
class OrvaneSession;
class FilePlayer;
class OrvaneContents;
class PadAssigner;
class SyncMultiClient;
struct ConsoleStorageServices;

namespace juce {
class AudioFormatManager;
class TimeSliceThread;
} // namespace juce
namespace hid {
class Backend;
}
namespace Usb {
class DeviceDetector;
class Detector;
} // namespace Usb

// The console device page's sub-page, shared by the main window's title bar,
// the console pages and the pad editor.
enum class MXSUIMode : int
{
    Home = 0,
    AudioSetup = 1,
    Transfer = 2,
    Pads = 3,
    DeviceConfig = 4,
};

// What the engine reaches of the system, replaceable in tests. Every member
// left at its default stands for the system's own.
struct EngineEnvironment
{
    Clock* clock = nullptr;
    hid::Backend* hidBackend = nullptr;
    std::shared_ptr<Usb::Detector> usbDetector;
    // The session's own seams; its clock defaults to the engine's.
    SessionEnvironment session;
    // Runs on the device manager before anything opens (an in-process device type, say).
    std::function<void(juce::AudioDeviceManager&)> prepareAudioDevices;
    // Where transmitter backups go; empty: the user's desktop folder.
    juce::File backupFolder;
    // Where the engine's notices to the user go, a line each on the message
    // thread (a device this user may not open); empty: standard error.
    std::function<void(const std::string&)> notice;
    // The udev rule of the program's install, which those notices name;
    // empty for a program run from its build folder.
    std::string installedUdevRule;
    // What a console's update mounts, copies to and ejects; null: the
    // system's own. Outlives the engine.
    const ConsoleStorageServices* consoleStorage = nullptr;
};

class OrvaneEngine
{
public:
    // outputDevice: the setting naming the output to play through; it, and
    // firmwareTables (the HID table's products, the session's versions),
    // outlive the engine.
    OrvaneEngine(Property_Base<juce::String>& outputDevice, OrvaneAppUpdater& appUpdater, FirmwareDataOTA& firmwareData,
                 FirmwareTables& firmwareTables, Property_Base<bool>& sleepFlag, EngineEnvironment environment = {});
    ~OrvaneEngine();

    OrvaneEngine(const OrvaneEngine&) = delete;
    OrvaneEngine& operator=(const OrvaneEngine&) = delete;

    // View state held for the user interface, which gives it its meaning;
    // the engine never reads or writes it after construction.
    Property_Base<BaseSessionInfo::UID> viewDevice;
    Property_Base<BaseSessionInfo::UID> currentSettingsDevice;
    Property_Base<MXSUIMode> mxsUiMode { MXSUIMode {} };
    Property_Base<bool> uiFlagA { true };
    Property_Base<bool> uiFlagB { false };
    Property_Base<juce::String> uiText;
    sigslot::signal_st<> uiSignal;

    // The names the shell's pages use for the same members.
    Property_Base<BaseSessionInfo::UID>& currentDevice = viewDevice;
    Property_Base<BaseSessionInfo::UID>& settingsPageDevice = currentSettingsDevice;
    Property_Base<MXSUIMode>& uiMode = mxsUiMode;
    Property_Base<bool>& interactionEnabled = uiFlagA;
    Property_Base<bool>& settingsPageShown = uiFlagB;
    sigslot::signal_st<>& backRequest = uiSignal;
    // While not empty, navigation away from the current page is locked; the
    // video console's pages show it as their job's progress text.
    Property_Base<juce::String>& navigationLockText = uiText;
    Property_Base<juce::String>& lumaraProgressText = uiText;

    Property_Base<juce::String>& outputDevice;
    // Every timer of the engine and of the windows made over it.
    Clock& clock;
    // Where the notices of the engine and of the windows made over it go
    // (the environment's); empty: standard error.
    const std::function<void(const std::string&)> notice;

    std::unique_ptr<AudioDeviceStatus> audioStatus;
    juce::AudioDeviceManager deviceManager;
    std::unique_ptr<juce::AudioFormatManager> formatManager;
    std::unique_ptr<juce::TimeSliceThread> backgroundThread;
    std::unique_ptr<AudioExporter> exporter;
    // The system's HID backend when none was given.
    std::unique_ptr<hid::Backend> ownHidBackend;
    std::unique_ptr<HidDevices> hidDevices;
    std::unique_ptr<GenericFirmwareUpdater> firmwareUpdater;
    std::unique_ptr<Airlet2BackUp> backUp;
    std::unique_ptr<Airlet2Checker> checker;
    std::unique_ptr<Airlet2DiskFormatter> diskFormatter;
    std::unique_ptr<Airlet2FactoryResetter> factoryResetter;
    std::unique_ptr<OrvaneSession> session;
    std::unique_ptr<FilePlayer> player;
    std::unique_ptr<OrvaneContents> contents;
    std::unique_ptr<PadAssigner> padAssigner;
    std::unique_ptr<Usb::DeviceDetector> usbDetector;

    OrvaneAppUpdater& appUpdater;
    FirmwareDataOTA& firmwareData;
    FirmwareTables& firmwareTables;

    // The console records shared by several pages, on the session's sync
    // client.
    std::unique_ptr<MxSyncTypes::SoundPads> soundPads;
    std::unique_ptr<MxSyncTypes::Brightness> brightness;
    std::unique_ptr<MxSyncTypes::Shows> shows;
    std::unique_ptr<MxSyncTypes::CurrentShow> currentShow;
    std::unique_ptr<MxSyncTypes::SoundPadsRecorder> padRecorder;
    std::unique_ptr<MxSyncTypes::MiscSystem> miscSystem;
    std::unique_ptr<MxSyncTypes::StorageVolumes> storageVolumes;
    std::unique_ptr<MxSyncTypes::SystemUpdate> systemUpdate;
    std::unique_ptr<Mx2NetworkData> networkData;
    std::unique_ptr<MxSyncTypes::Output> output;
    std::unique_ptr<MxSyncTypes::DateTime> dateTime;
    std::unique_ptr<MxSyncTypes::MasterChannel<false>> masterChannel;
    std::unique_ptr<MxSyncTypes::Recorder> recorder;
    std::unique_ptr<SyncProperty<int>> selectedBank;
    std::unique_ptr<MxSyncTypes::Radio> radio;
    std::unique_ptr<MxSyncTypes::FxPresets> fxPresets;
    std::unique_ptr<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>> streamMixes;

    OrvaneAudioCallback audioCallback;

    // Opens the output named by "OutputDevice" (its retry series, the
    // player's files put aside meanwhile); armed at the end of construction.
    std::unique_ptr<OutputDeviceSetup> outputSetup;

    // The output-device setting changed; and one attempt of the series.
    void OnOutputDeviceChanged(const juce::String& name);
    void timerCallback();

private:
    // The player's rate and block size following the device.
    std::vector<sigslot::scoped_connection> playerLinks;
};
