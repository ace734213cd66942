/*
 * Builds the program's long-lived objects, connects them and takes them down in a fixed order. The
 * constructor registers the audio formats, links the player to the device status, starts the
 * background thread, makes the console records on the session's sync client and arms the output
 * set-up last. Device figures then flow from the audio callback through the status to the player,
 * while calls about the output device are handed to the output set-up. Destruction first stops the
 * output side, so that no audio block can reach a player that is going away.
 */
#include "assembly/OrvaneEngine.h"

#include "assembly/AudioFormatRegistry.h"
#include "audio/export/AudioExporter.h"
#include "audio/playback/FilePlayer.h"
#include "common/SleepingTimeSliceThread.h"
#include "common/ThreadChecks.h"
#include "devices/wireless/Airlet2Checker.h"
#include "devices/wireless/Airlet2DiskJobs.h"
#include "devices/wireless/Airlet2FactoryResetter.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "library/OrvaneContents.h"
#include "lumara/link/LumaraDevices.h"
#include "platform/hid/LinuxHidBackend.h"
#include "platform/net/NetworkInterfaces.h"
#include "session/OrvaneSession.h"
#include "session/PadAssigner.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/SyncArray.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/GenericFirmwareUpdater.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace {

// One choice of clock for the HID devices, the session, the player and the output set-up, so a
// test that steps its clock steps them together. The result is a reference: a clock that is passed
// in must outlive the engine.
Clock& clockOf(const EngineEnvironment& environment)
{
    return environment.clock != nullptr ? *environment.clock : systemClock();
}

// Fills only the gaps in a copy of the session's environment: a clock or device factory given
// there is kept, even when the engine itself has another clock.
SessionEnvironment sessionEnvironmentOf(const EngineEnvironment& environment)
{
    auto env = environment.session;
    if (env.clock == nullptr)
        env.clock = &clockOf(environment);
    // The video consoles on the machine's own networks. Discovery waits on
    // the system clock: a clock that tests step is not its thread's to move.
    if (!env.makeLumaraDevices)
        env.makeLumaraDevices = [] {
            // Static, so it is made at the first call and lasts until the program exits, beyond
            // any session using it.
            static netif::SystemInterfaceLister interfaces;
            return std::make_unique<LumaraDevices>(interfaces);
        };
    return env;
}

} // namespace

// The header's declaration order, not this list, decides what is built first. Many initialisers
// dereference earlier members, such as hidDevices and backgroundThread, so moving a declaration
// can make one read a pointer that is not yet set. The own HID backend is made only when the
// environment gives none, and the HID devices then use whichever of the two exists.
OrvaneEngine::OrvaneEngine(Property_Base<juce::String>& outputSetting, OrvaneAppUpdater& updater,
                           FirmwareDataOTA& firmware, FirmwareTables& tables, Property_Base<bool>& sleepFlag,
                           EngineEnvironment environment)
    : outputDevice(outputSetting),
      clock(clockOf(environment)),
      notice(environment.notice),
      audioStatus(std::make_unique<AudioDeviceStatus>()),
      formatManager(std::make_unique<juce::AudioFormatManager>()),
      backgroundThread(std::make_unique<SleepingTimeSliceThread>("Orvane Background")),
      exporter(std::make_unique<AudioExporter>(*backgroundThread, *formatManager)),
      ownHidBackend(environment.hidBackend == nullptr ? std::make_unique<hid::LinuxHidBackend>() : nullptr),
      hidDevices(std::make_unique<HidDevices>(
          environment.hidBackend != nullptr ? *environment.hidBackend : *ownHidBackend, clockOf(environment),
          tables.recognisedProducts, environment.notice, environment.installedUdevRule)),
      firmwareUpdater(std::make_unique<GenericFirmwareUpdater>(
          firmware, *hidDevices, GenericFirmwareUpdaterOptions { true, environment.consoleStorage })),
      backUp(std::make_unique<Airlet2BackUp>(*hidDevices, *backgroundThread, environment.backupFolder)),
      checker(std::make_unique<Airlet2Checker>(*hidDevices, *backgroundThread)),
      diskFormatter(std::make_unique<Airlet2DiskFormatter>(*hidDevices, *backgroundThread)),
      factoryResetter(std::make_unique<Airlet2FactoryResetter>(*hidDevices, *backgroundThread)),
      session(std::make_unique<OrvaneSession>(*hidDevices, *firmwareUpdater, tables, sleepFlag, *diskFormatter,
                                              sessionEnvironmentOf(environment))),
      player(std::make_unique<FilePlayer>(*backgroundThread, *formatManager, clockOf(environment))),
      contents(std::make_unique<OrvaneContents>(*formatManager)),
      padAssigner(std::make_unique<PadAssigner>(*session, *formatManager)),
      usbDetector(std::make_unique<Usb::DeviceDetector>(
          environment.usbDetector != nullptr ? environment.usbDetector : Usb::Detector::shared(),
          std::vector<std::uint16_t> { makerUsbVendorId }, std::vector<std::uint16_t> { ProductIds::lumaraUsb },
          std::vector<std::string> {})),
      appUpdater(updater),
      firmwareData(firmware),
      firmwareTables(tables),
      audioCallback(audioStatus.get(), player.get())
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The output set-up does not exist yet, so a device type added here is in place before the
    // first attempt to open an output.
    if (environment.prepareAudioDevices)
        environment.prepareAudioDevices(deviceManager);

    // Before any thread that reads files runs.
    registerOrvaneAudioFormats(*formatManager);

    // Both become 0 here and follow the device from its first start.
    linkPlayerToDevice(*audioStatus, *player, playerLinks);

    backgroundThread->startThread(juce::Thread::Priority::normal);

    // The client belongs to the session. The records are declared after the session and so are
    // destroyed before it.
    auto& client = session->GetSyncClient();
    using Path = std::vector<juce::Identifier>;
    soundPads = std::make_unique<MxSyncTypes::SoundPads>(client);
    brightness = std::make_unique<MxSyncTypes::Brightness>(client);
    shows = std::make_unique<MxSyncTypes::Shows>(client);
    currentShow = std::make_unique<MxSyncTypes::CurrentShow>(client);
    padRecorder = std::make_unique<MxSyncTypes::SoundPadsRecorder>(client);
    miscSystem = std::make_unique<MxSyncTypes::MiscSystem>(client);
    storageVolumes = std::make_unique<MxSyncTypes::StorageVolumes>(client);
    systemUpdate = std::make_unique<MxSyncTypes::SystemUpdate>(client);
    networkData = std::make_unique<Mx2NetworkData>(client);
    output = std::make_unique<MxSyncTypes::Output>(client);
    dateTime = std::make_unique<MxSyncTypes::DateTime>(client);
    masterChannel = std::make_unique<MxSyncTypes::MasterChannel<false>>(client);
    recorder = std::make_unique<MxSyncTypes::Recorder>(client);
    selectedBank = std::make_unique<SyncProperty<int>>(client, Path { SyncIds::GUI }, SyncIds::selectedBank, 0);
    radio = std::make_unique<MxSyncTypes::Radio>(client);
    fxPresets = std::make_unique<MxSyncTypes::FxPresets>(client);
    streamMixes = std::make_unique<SyncArray::Fixed<MxSyncTypes::TidelStreamMix, 19>>(client);

    // From here the output opens asynchronously, one attempt per second.
    outputSetup = std::make_unique<OutputDeviceSetup>(outputDevice, deviceManager, player->files, audioCallback,
                                                      clockOf(environment));
    // Start empties the player's file list, keeping it aside, and arms the timer; the constructor
    // returns without waiting for a device. If every attempt fails, the series ends after the
    // tenth.
    outputSetup->Start();
}

// The body runs while every member still exists. They then go in reverse declaration order, so the
// player is destroyed before the format manager and background thread it was given.
OrvaneEngine::~OrvaneEngine()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A console left in a transfer mode goes back to mode 0 while everything
    // that might still talk to it exists.
    if (miscSystem != nullptr && static_cast<int>(miscSystem->transferModeType.Get()) != 0)
        miscSystem->transferModeType.SetNow(TransferModeType {});

    // No more settings changes or attempts, then the audio thread lets go
    // of the player before anything it renders is destroyed.
    outputSetup.reset();
    // The device manager is declared before the callback and outlives it, so the callback has to
    // be taken out by hand. Once this returns, the manager no longer calls it; if no device ever
    // opened, there is nothing to remove.
    deviceManager.removeAudioCallback(&audioCallback);
    playerLinks.clear();
}

// Begins a new series with the attempt count at zero, closing any open device. The name is only
// passed along, as the set-up reads the setting itself. Calls are dropped while no set-up exists,
// early in construction or late in destruction.
void OrvaneEngine::OnOutputDeviceChanged(const juce::String& name)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (outputSetup != nullptr)
        outputSetup->OnOutputDeviceChanged(name);
}

// Makes an attempt at once, and it counts towards the limit: after nine attempts, this one is the
// tenth and stops the timer.
void OrvaneEngine::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (outputSetup != nullptr)
        outputSetup->timerCallback();
}
