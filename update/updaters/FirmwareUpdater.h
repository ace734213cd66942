// What every firmware updater publishes and answers: the front object that
// the firmware window, the device sessions and the main component use, and
// each per-device updater it builds. Message thread unless said otherwise.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "update/firmware/UpdateFailure.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class FirmwareDataOTA;

class FirmwareUpdater
{
public:
    // The public state of a run.
    enum State : int
    {
        Idle = 0,        // no run, or the device restarts between two stages
        Downloading = 1, // the downloader fetches the device's firmware
        Updating = 2,    // talking to the device, transferring the image
        Installing = 3,  // the device installs what it received
        Failed = 4,
        Succeeded = 5,
    };

    // Which image the next run uses: 0 the downloader's (its archive, or the
    // built-in image where none applies); any other value the built-in
    // image's second variant.
    enum FlashMode : std::int32_t
    {
        fromDownloader = 0,
        builtInSecondVariant = 1,
    };

    explicit FirmwareUpdater(FirmwareDataOTA& firmwareData) : firmwareData(firmwareData) {}
    virtual ~FirmwareUpdater() = default;
    FirmwareUpdater(const FirmwareUpdater&) = delete;
    FirmwareUpdater& operator=(const FirmwareUpdater&) = delete;

    Property_Base<int> targetId { -1 }; // HID device id to update; -1: none
    Property_Base<FlashMode> flashMode { fromDownloader };
    Property_Base<bool> paused { false }; // the run stands still, its time-out too
    // An update has begun for the target (the download started, or nothing
    // needs downloading), with the public state then.
    sigslot::signal_st<State> started;
    // Once per run, on the message thread: Failed or Succeeded.
    sigslot::signal_st<State> finished;
    sigslot::signal_st<State> stateChanged;
    Property_Base<double> progress { 0.0 }; // 0 at a run's start, 1 at its end; below 0: indeterminate
    Property_Base<juce::String> message;    // what is being updated ("Device")
    sigslot::signal_st<> imageReady;        // PrepareFirmware obtained an image
    // Why the last run ended Failed; none after a success. Set just before
    // finished, on the message thread.
    UpdateFailure failureReason = UpdateFailure::none;

    FirmwareDataOTA& firmwareData;

    // Starts updating targetId with the prepared image.
    virtual void FlashTarget() = 0;
    // Obtains the image for the device according to flashMode; imageReady
    // when one was obtained.
    virtual void PrepareFirmware(int deviceId) = 0;
    // Asks for a more thorough next run where the updater has one.
    virtual void SetRetryFlag() = 0;
    // What keeps a run for the listed device from obtaining its image
    // (flashMode 0): none when the updater can have one. An updater that
    // cannot tell answers none.
    virtual UpdateFailure imageProblemFor(int /*deviceId*/) { return UpdateFailure::none; }
};
