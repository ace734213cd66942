// The firmware-update front object: whenever its target changes it builds
// the per-device updater for the target's vendor and product id, wires the
// firmware downloader to it and republishes what it reports. Per-device
// updaters run on the object's thread "Firmware Updater". Message thread
// only, but for the per-device updaters' slices.
#pragma once

#include "common/SleepingTimeSliceThread.h"
#include "platform/system/MessageThreadPoster.h"
#include "update/updaters/FirmwareUpdater.h"

#include <array>
#include <cstdint>
#include <memory>

class HidDevices;
struct ConsoleStorageServices;

struct GenericFirmwareUpdaterOptions
{
    // False: the thread is made but not started; tests call the per-device
    // updater's useTimeSlice themselves (currentUpdater()).
    bool startThread = true;
    // The mounts, disks, USB list and ejector the console updaters use;
    // null: the system's own. Must outlive the object.
    const ConsoleStorageServices* consoleStorage = nullptr;
};

// The per-device updater for a device of these ids, built on the given
// thread; null for ids of no dispatch row. consoleStorage as in the options.
std::unique_ptr<FirmwareUpdater> makeFirmwareUpdaterFor(std::uint16_t vendorId, std::uint16_t productId,
                                                        HidDevices& devices, juce::TimeSliceThread& thread,
                                                        FirmwareDataOTA& firmwareData,
                                                        const ConsoleStorageServices* consoleStorage = nullptr);

class GenericFirmwareUpdater final : public FirmwareUpdater
{
public:
    GenericFirmwareUpdater(FirmwareDataOTA& firmwareData, HidDevices& hidDevices,
                           GenericFirmwareUpdaterOptions options = {});
    ~GenericFirmwareUpdater() override;

    // Message thread. FlashTarget while the target's image is still being
    // prepared, or its run is on or its end told, starts nothing more: that
    // run reports once.
    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override;
    // Message thread: by the dispatch table, the image lookup of the
    // updater that would serve the device.
    UpdateFailure imageProblemFor(int deviceId) override;

    // The per-device updater of the present target; null without one.
    FirmwareUpdater* currentUpdater() const { return current.get(); }
    juce::TimeSliceThread& updaterThread() { return *thread; }

    HidDevices& devices;

private:
    void OnTargetChanged(int deviceId);
    void OnDownloadStart();
    void OnDownloadFinished();
    void OnPausedChanged(bool value);
    void dropLinks();
    // After a download (or none): the image for the device, and finished
    // with Failed when there is none, as no run will end to report it.
    void prepareOrFail(int deviceId);
    // The flash the current updater's imageReady asks for.
    void startRun();

    std::unique_ptr<SleepingTimeSliceThread> thread;
    std::unique_ptr<FirmwareUpdater> current;
    std::array<sigslot::scoped_connection, 10> links;
    bool imageRaised = false; // set by the current updater's imageReady
    bool runOn = false;       // from FlashTarget to the relayed finished
    bool preparing = false;   // a download for the target is under way
    bool endTold = false;     // prepareOrFail has posted the end
    std::uint64_t builds = 0; // counts per-device updaters, so a late post finds its own
    const ConsoleStorageServices* consoleStorage = nullptr;
    MessageThreadPoster poster;
};
