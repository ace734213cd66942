// What every per-device updater of the front object shares: a time-slice
// client of the front object's thread "Firmware Updater", registered while a
// run is on; the downloader's start and no-download signals; the target and
// its serial number, readable from the updater thread; and the end of a run,
// whose notices reach the message thread only while the updater lives.
//
// A run that fails names why (failRun): the last reason given before its end
// is the run's failureReason.
//
// Most-derived destructors call stopRuns() first, so no slice runs on a
// half-destroyed updater.
#pragma once

#include "common/sigslot.h"
#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "platform/system/MessageThreadPoster.h"
#include "update/updaters/FirmwareUpdater.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class DeviceFirmwareUpdater : public FirmwareUpdater, public juce::TimeSliceClient
{
public:
    ~DeviceFirmwareUpdater() override;

    // Any thread: the internal stage (0 idle, 1 downloading in every class).
    int currentStage() const { return stage.load(); }
    State publicState() const { return publicStateOf(stage.load()); }

    HidDevices& devices;
    juce::TimeSliceThread& thread;

    // Message thread. What keeps a run for the device from its image, by
    // where the updater takes it: the downloader's image (TakeFirmwareImage
    // after PrepareForDevice), or an archive (the verified download held
    // for the device or fetched for it, else the built-in archive of that
    // name). None when one can be had.
    static UpdateFailure downloaderImageProblem(const HidDeviceInfo& device, FirmwareDataOTA& firmwareData);
    static UpdateFailure archiveProblem(const HidDeviceInfo& device, FirmwareDataOTA& firmwareData,
                                        const char* builtInArchive);

protected:
    static constexpr int idleStage = 0;
    static constexpr int downloadingStage = 1;
    // A run that has not ended within this long of its stage clock fails.
    static constexpr std::uint32_t runLimitMs = 20000;

    DeviceFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);

    // An image with its length, shared with a transfer that may still read it.
    struct Image
    {
        std::shared_ptr<juce::InputStream> stream;
        std::int64_t size = 0;
        explicit operator bool() const { return stream != nullptr; }
    };

    // The class's fixed table from stages to public states.
    virtual State publicStateOf(int stage) const = 0;

    // Message thread: the image flashMode names for the device (the
    // built-in second variant, or the downloader's); none without a record.
    std::unique_ptr<juce::InputStream> chosenImage(int deviceId);
    // A stream that cannot tell its length is no image.
    static Image sized(std::unique_ptr<juce::InputStream> stream);

    // Message thread, the target-changed slot's common part: the target and
    // its serial are taken over (none when it is not listed) and, while
    // idle, the downloader prepares for it. The record, when listed.
    std::optional<HidDeviceInfo> captureTarget(int deviceId);

    // Any thread: the stage becomes failedStage (the class's own) and why
    // the reason the run ends with, unless a later failure names another.
    void failRun(int failedStage, UpdateFailure why);
    // Any thread: why the run in hand fails, should it.
    void noteFailure(UpdateFailure why) { cause.store(why); }
    // The failure an exchange's reply tells: none for an acknowledged one.
    static UpdateFailure replyFailure(const hidrequest::Reply& r, const std::uint8_t* reply);

    // Any thread: the target as last set, and its serial number then ("" for none).
    int target() const { return currentTarget.load(); }
    std::string targetSerial() const;
    void clearSerial();

    // The clock of every time-out: the HID table's.
    Clock& clock() const { return devices.clock(); }
    // The clock's milliseconds, truncated as the stage clock keeps them.
    std::uint32_t nowMs32() const { return static_cast<std::uint32_t>(clock().nowMs()); }

    // n bytes from the stream, also from one that hands them out in parts;
    // false when it ends first.
    static bool readFully(juce::InputStream& stream, std::uint8_t* destination, int n);

    // Message thread: the first slice runs at once.
    void registerRun();
    // Message thread, before a new run sets its fields: a run still on the
    // thread (ending, or superseded) is taken off it, its running slice
    // waited out, so that the two never share them.
    void takeOffThread();
    // Updater thread, at a final stage: off the thread, stage idle, and on
    // the message thread targetId -1, flashMode 0, progress 1, whatever
    // cleanUp does, failureReason the run's, then finished(result).
    void endRun(State result, std::function<void()> cleanUp = {});
    // Any thread: the end of a run that never reached the thread.
    void postEnd(State result, std::function<void()> cleanUp = {});
    // Any thread: fn runs on the message thread unless the updater has gone.
    void post(std::function<void()> fn) const;
    // Message thread: unregisters (waiting out a running slice) and drops
    // whatever was posted and has not run. Idempotent.
    void stopRuns();

    std::atomic<int> stage { idleStage };

private:
    void OnDownloadStarted();
    void OnNoDownloadNeeded();

    std::atomic<int> currentTarget { -1 };
    std::atomic<UpdateFailure> cause { UpdateFailure::none };
    mutable std::mutex serialMutex;
    std::string serial;
    MessageThreadPoster poster;
    sigslot::scoped_connection downloadStartedLink;
    sigslot::scoped_connection noDownloadLink;
};
