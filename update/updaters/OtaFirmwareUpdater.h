// The updater of the maker's device with product id 35, whose running
// firmware takes the new image itself: the image size is announced with 'W',
// the image streamed in 1026-byte reports, each but the last confirmed by the
// byte count the device has received, then the device's own 'W' is awaited
// and 'R' restarts it; the run ends when it is listed again under the same
// id and serial. A failed transfer is tried again from the start, up to four
// attempts in all. The updater ignores paused.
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

class OtaFirmwareUpdater final : public DeviceFirmwareUpdater
{
public:
    enum Stage : int
    {
        Idle = 0,
        Downloading = 1,
        AwaitTarget = 2,
        OpenDevice = 3,
        Transfer = 4,
        AwaitRestart = 5,
        Failed = 6,
        Succeeded = 7,
    };

    static constexpr std::uint16_t productId = 35;
    static constexpr std::size_t commandLength = 12;
    static constexpr std::size_t countLength = 15;
    static constexpr std::size_t dataReportLength = 1026;
    static constexpr std::size_t chunkBytes = 1024;
    static constexpr int commandTimeoutMs = 250;
    static constexpr int finalTimeoutMs = 2000;
    static constexpr int countTimeoutMs = 5000;
    static constexpr int maxRetries = 3; // after the first attempt

    OtaFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~OtaFirmwareUpdater() override;

    // Message thread.
    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override {}
    // PrepareFirmware with the given image in place of the one flashMode names.
    void PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> image);

    // Updater thread.
    int useTimeSlice() override;

private:
    State publicStateOf(int stage) const override;

    // Updater thread.
    // Why the transfer failed; none when it went through.
    UpdateFailure OtaWrite();
    bool awaitCount(int id, std::uint32_t sent);
    bool isTargetListed() const;
    Image currentImage() const;

    // Message thread.
    void OnTargetChanged(int deviceId);

    mutable std::mutex imageMutex;
    Image image;
    std::atomic<std::uint32_t> stageClock;
    std::unique_ptr<HidDeviceHandle> handle;          // updater thread
    std::array<std::uint8_t, commandLength> reply {}; // updater thread
    std::array<std::uint8_t, commandLength> command {};
    std::array<std::uint8_t, countLength> countReport {};
    std::atomic<int> retries { 0 };
};
