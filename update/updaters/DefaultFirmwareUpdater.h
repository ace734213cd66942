// The updater of the maker's USB microphones and interfaces whose firmware a
// USB bootloader writes: the device is told to restart into its bootloader
// (listed under its bootloader product id with the same serial), asked for
// its block size, sent the image block by block over HID and told to restart
// back into its firmware; the run ends when it is listed there again. An old
// bootloader of product 27 (1.0.0-1.0.2) first takes a second image the
// program carries and restarts once more. A device without a bootloader id
// (product 34) takes the image on its normal id.
//
// FlashTarget, PrepareFirmware and the slots run on the message thread, the
// state machine on the front object's thread "Firmware Updater".
#pragma once

#include "update/updaters/DeviceFirmwareUpdater.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class DefaultFirmwareUpdater final : public DeviceFirmwareUpdater
{
public:
    enum Stage : int
    {
        Idle = 0,
        Downloading = 1,
        AwaitNormalMode = 2,
        RequestBootloader = 3,
        AwaitBootloader = 4,
        QueryBootloader = 5,
        RequestUpdateMode = 6,
        AwaitUpdateModeRestart = 7,
        WriteSecondImage = 8,
        AwaitSecondImageRestart = 9,
        ResumeAfterRestart = 10,
        WriteImage = 11,
        AwaitUpdatedDevice = 12,
        Failed = 13,
        Succeeded = 14,
    };

    // Images shorter than this are no image (both are dropped).
    static constexpr std::int64_t minimumImageBytes = 38;
    static constexpr int commandTimeoutMs = 250;
    static constexpr int blockTimeoutMs = 500;
    static constexpr std::size_t commandLength = 9;

    DefaultFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~DefaultFirmwareUpdater() override;

    // Message thread.
    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override {}
    // PrepareFirmware with the given image in place of the one flashMode
    // names (the second image is loaded as there).
    void PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> image);

    // Updater thread.
    int useTimeSlice() override;

private:
    State publicStateOf(int stage) const override;

    // Updater thread; each answers why it failed, none when it did not.
    UpdateFailure UpdateOs();
    UpdateFailure SendRestartCommand();
    UpdateFailure SendImageSizeCommand();
    bool IsTargetInNormalMode();
    std::uint8_t getRestartReportId(const std::optional<HidDeviceInfo>& record) const;
    bool runsBootloader(const HidDeviceInfo& record) const;
    bool isOldBootloader(const std::optional<HidDeviceInfo>& record) const;
    // One command on report 2, reply judged by its echo and 'A'.
    UpdateFailure command(std::uint8_t code, std::uint16_t argument = 0);
    // Why a run fails that is still in waiting at its time limit.
    static UpdateFailure lateFailure(Stage waiting);
    void openTarget();
    Image mainImage() const;
    Image theSecondImage() const;
    void finish(Stage final);

    // Message thread.
    void OnTargetChanged(int deviceId);
    void OnDeviceConnected(int deviceId);
    void OnPausedChanged(bool value);

    mutable std::mutex imageMutex; // image, secondImage
    Image image;
    Image secondImage;
    // Why PrepareFirmware left no image: none, noImage or imageTooShort.
    std::atomic<UpdateFailure> imageLack { UpdateFailure::noImage };
    std::atomic<std::uint32_t> stageClock;
    std::unique_ptr<HidDeviceHandle> handle; // updater thread
    std::atomic<bool> noBootloaderId { false };
    std::array<std::uint8_t, commandLength> reply {}; // updater thread
    std::uint16_t blockSize = 0;                      // updater thread
    std::atomic<bool> pausedNow { false };
    sigslot::scoped_connection deviceAddedLink;
};
