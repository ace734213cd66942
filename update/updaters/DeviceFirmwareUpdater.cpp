/*
 * Carries a device run from the choice of target to its final notice, leaving the transfer itself
 * to the derived classes. captureTarget records the device and asks the downloader for its
 * firmware, and the downloader's two signals raise started. Once registered, the run advances
 * stage in slices on the updater thread, until endRun or postEnd hands the result to the message
 * thread. Both threads use stage, cause and serial, so the first two are atomic and the third has
 * a mutex.
 */
#include "update/updaters/DeviceFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <utility>

DeviceFirmwareUpdater::DeviceFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : FirmwareUpdater(data), devices(hid), thread(t)
{
    downloadStartedLink = firmwareData.DownloadStarted.connect([this] { OnDownloadStarted(); });
    noDownloadLink = firmwareData.NoDownloadNeeded.connect([this] { OnNoDownloadNeeded(); });
}

DeviceFirmwareUpdater::~DeviceFirmwareUpdater()
{
    stopRuns();
}

std::optional<HidDeviceInfo> DeviceFirmwareUpdater::captureTarget(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    currentTarget.store(deviceId);
    clearSerial();
    auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return std::nullopt;
    // Taken before the downloader is asked: a download that is not needed
    // starts the run from inside PrepareForDevice, and its first slice
    // looks for the serial.
    {
        std::lock_guard<std::mutex> lock(serialMutex);
        serial = record->serialNumber;
    }
    // Outside idle the target and its serial are still replaced, but the downloader is not asked
    // again, so a change of target starts no second download under a run.
    if (stage.load() == idleStage)
        firmwareData.PrepareForDevice(record, flashMode.get() == builtInSecondVariant);
    return record;
}

UpdateFailure DeviceFirmwareUpdater::downloaderImageProblem(const HidDeviceInfo& device, FirmwareDataOTA& data)
{
    return data.ImageProblem(device);
}

UpdateFailure DeviceFirmwareUpdater::archiveProblem(const HidDeviceInfo& device, FirmwareDataOTA& data,
                                                    const char* builtInArchive)
{
    const bool fetched = !data.TakesBuiltInImage(device.productId) && data.OffersServerImage(device);
    if (fetched || data.HasDownloadedImageFor(device) || data.HasBuiltInImage(builtInArchive))
        return UpdateFailure::none;
    return UpdateFailure::noImage;
}

std::unique_ptr<juce::InputStream> DeviceFirmwareUpdater::chosenImage(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return nullptr;
    if (flashMode.get() != fromDownloader)
        return firmwareData.GetBuiltInImage(record->productId, true);
    return firmwareData.TakeFirmwareImage(record);
}

DeviceFirmwareUpdater::Image DeviceFirmwareUpdater::sized(std::unique_ptr<juce::InputStream> stream)
{
    Image image;
    // An unknown length is negative and yields an empty Image, the stream being released on
    // return. A length of 0 passes, so a minimum size is for the caller to check.
    if (stream && stream->getTotalLength() >= 0)
    {
        image.size = stream->getTotalLength();
        image.stream = std::move(stream);
    }
    return image;
}

std::string DeviceFirmwareUpdater::targetSerial() const
{
    std::lock_guard<std::mutex> lock(serialMutex);
    return serial;
}

void DeviceFirmwareUpdater::clearSerial()
{
    std::lock_guard<std::mutex> lock(serialMutex);
    serial.clear();
}

bool DeviceFirmwareUpdater::readFully(juce::InputStream& stream, std::uint8_t* destination, int n)
{
    int got = 0;
    while (got < n)
    {
        // With n = 64 and a stream that hands out 40 bytes first, the second read asks for 24 at
        // offset 40. On a false return the bytes read so far stay in destination.
        const int part = stream.read(destination + got, n - got);
        if (part <= 0)
            return false;
        got += part;
    }
    return true;
}

void DeviceFirmwareUpdater::registerRun()
{
    thread.addTimeSliceClient(this, 0);
}

void DeviceFirmwareUpdater::takeOffThread()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    thread.removeTimeSliceClient(this);
}

void DeviceFirmwareUpdater::endRun(State result, std::function<void()> cleanUp)
{
    thread.removeTimeSliceClient(this);
    postEnd(result, std::move(cleanUp));
}

void DeviceFirmwareUpdater::postEnd(State result, std::function<void()> cleanUp)
{
    stage.store(idleStage);
    // Taken and cleared in one step, so that a reason noted in this run cannot become the reason
    // of the next.
    const auto noted = cause.exchange(UpdateFailure::none);
    // Failed with noAnswer noted gives noAnswer, and Failed with nothing noted gives stopped.
    // Succeeded gives none even if a failure was noted on the way.
    const auto why = result != Failed               ? UpdateFailure::none
                     : noted != UpdateFailure::none ? noted
                                                    : UpdateFailure::stopped;
    post([this, result, why, cleanUp = std::move(cleanUp)] {
        targetId.set(-1);
        flashMode.set(fromDownloader);
        progress.set(1.0);
        if (cleanUp)
            cleanUp();
        failureReason = why;
        finished(result);
    });
}

void DeviceFirmwareUpdater::failRun(int failedStage, UpdateFailure why)
{
    // The reason goes in before the stage, so a slice that sees the failed stage also finds the
    // reason for it.
    cause.store(why);
    stage.store(failedStage);
}

UpdateFailure DeviceFirmwareUpdater::replyFailure(const hidrequest::Reply& r, const std::uint8_t* reply)
{
    if (!r.answered)
        return UpdateFailure::noAnswer;
    if (!r.acknowledged(reply))
        return UpdateFailure::refused;
    return UpdateFailure::none;
}

void DeviceFirmwareUpdater::post(std::function<void()> fn) const
{
    poster.post(std::move(fn));
}

void DeviceFirmwareUpdater::stopRuns()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Unregistered before the cancel: a slice still running could otherwise post a notice after
    // the queue was emptied.
    thread.removeTimeSliceClient(this);
    poster.cancel();
}

void DeviceFirmwareUpdater::OnDownloadStarted()
{
    stage.store(downloadingStage);
    started(publicStateOf(downloadingStage));
}

void DeviceFirmwareUpdater::OnNoDownloadNeeded()
{
    started(publicStateOf(stage.load()));
}
