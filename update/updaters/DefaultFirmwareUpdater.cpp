#include "update/updaters/DefaultFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "engine/UsbVendorIds.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/UpdateConstants.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t commandReport = 2;
constexpr std::uint8_t blockReport = 3;
constexpr std::uint16_t sableFinch = 34;
constexpr std::uint16_t sable2 = 28;

std::uint32_t versionOf(const HidDeviceInfo& record)
{
    return std::uint32_t(record.versionMajor) << 16 | std::uint32_t(record.versionMinor) << 8 | record.versionPatch;
}

constexpr std::uint32_t version(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    return std::uint32_t(major) << 16 | std::uint32_t(minor) << 8 | patch;
}

// Products whose restart command is not answered: 'R' is only written.
constexpr std::array<std::uint16_t, 27> restartsWithoutReply { 8,  9,  10, 11, 21, 22,  28,  29,  51,
                                                               52, 53, 54, 60, 61, 62,  63,  74,  75,
                                                               76, 77, 84, 90, 91, 101, 103, 122, 123 };
// Products of the maker told 'R' on report 2 on their normal firmware.
constexpr std::array<std::uint16_t, 12> restartOnReportTwo { 28, 51, 53, 58, 60, 62, 74, 76, 84, 90, 101, 122 };

template <std::size_t N>
bool among(const std::array<std::uint16_t, N>& ids, std::uint16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

DefaultFirmwareUpdater::DefaultFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : DeviceFirmwareUpdater(hid, t, data), stageClock(nowMs32())
{
    deviceAddedLink = devices.deviceAdded.connect([this](int id) { OnDeviceConnected(id); });
    targetId.changed.connect(&DefaultFirmwareUpdater::OnTargetChanged, this);
    paused.changed.connect(&DefaultFirmwareUpdater::OnPausedChanged, this);
    OnTargetChanged(targetId.get());
}

DefaultFirmwareUpdater::~DefaultFirmwareUpdater()
{
    stopRuns();
    clearSerial();
    handle.reset();
}

DeviceFirmwareUpdater::State DefaultFirmwareUpdater::publicStateOf(int s) const
{
    switch (s)
    {
        case Downloading: return FirmwareUpdater::Downloading;
        case AwaitNormalMode:
        case RequestBootloader:
        case AwaitBootloader:
        case QueryBootloader:
        case WriteImage:
        case AwaitUpdatedDevice: return Updating;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
        default: return FirmwareUpdater::Idle;
    }
}

// --- message thread ---------------------------------------------------------

void DefaultFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(targetId.get());
    UpdateFailure unready = !record ? UpdateFailure::notListed : mainImage() ? UpdateFailure::none : imageLack.load();
    if (record && record->productId == sable2)
        unready = versionOf(*record) >= version(1, 0, 0) ? UpdateFailure::none : UpdateFailure::unitTooOld;

    post([this] { message.set("Device"); });

    const auto again = devices.GetDeviceInfo(targetId.get());
    const Stage first = again && runsBootloader(*again) ? AwaitBootloader : AwaitNormalMode;
    stageClock.store(nowMs32());
    progress.set(0.0);
    if (unready == UpdateFailure::none)
        stage.store(first);
    else
        failRun(Failed, unready);
    registerRun();
}

void DefaultFirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (devices.GetDeviceInfo(deviceId))
        PrepareFirmwareFrom(deviceId, chosenImage(deviceId));
}

void DefaultFirmwareUpdater::PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> stream)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return;

    const Image main = sized(std::move(stream));

    const auto entry = devices.recognisedProducts().FindSupportedUsbDeviceExact(record->vendorId, record->productId);
    // A build without the maker's files has no second image; the detour then
    // writes nothing, as for a device already in its bootloader when its
    // image is prepared.
    std::unique_ptr<juce::MemoryInputStream> second;
    const bool loadsSecond = entry && (entry->bootloaderProductId == 26 || entry->bootloaderProductId == 27);
    if (loadsSecond)
        second = firmwareData.OpenBuiltInImage(bootloaderSecondImageName);
    noBootloaderId.store(entry && entry->bootloaderProductId == noBootloaderProductId);
    {
        std::lock_guard<std::mutex> lock(imageMutex);
        image = main;
        imageLack.store(main ? UpdateFailure::none : UpdateFailure::noImage);
        if (loadsSecond)
        {
            secondImage = {};
            if (second)
            {
                secondImage.size = second->getTotalLength();
                secondImage.stream = std::move(second);
                if (secondImage.size < minimumImageBytes)
                {
                    image = secondImage = {};
                    imageLack.store(UpdateFailure::imageTooShort);
                }
            }
        }
        // A short second image has taken the main one with it.
        if (!image)
            return;
        if (image.size < minimumImageBytes)
        {
            image = secondImage = {};
            imageLack.store(UpdateFailure::imageTooShort);
        }
    }
    // Also for a dropped image: the flash that follows fails at once.
    imageReady();
}

void DefaultFirmwareUpdater::OnTargetChanged(int deviceId)
{
    if (!captureTarget(deviceId))
        return;
    int expected = AwaitUpdateModeRestart;
    stage.compare_exchange_strong(expected, WriteSecondImage);
    expected = AwaitSecondImageRestart;
    stage.compare_exchange_strong(expected, ResumeAfterRestart);
}

void DefaultFirmwareUpdater::OnDeviceConnected(int deviceId)
{
    const int atEntry = stage.load();
    if (atEntry == Idle)
        return;
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record || record->serialNumber != targetSerial())
        return;
    targetId.set(deviceId);
    // Back under the same id, the set above changed nothing.
    if (atEntry == AwaitUpdateModeRestart || atEntry == AwaitSecondImageRestart)
        post([this] { targetId.notify(); });
}

void DefaultFirmwareUpdater::OnPausedChanged(bool value)
{
    if (!value)
        stageClock.store(nowMs32());
    pausedNow.store(value);
}

// --- updater thread ---------------------------------------------------------

int DefaultFirmwareUpdater::useTimeSlice()
{
    if (pausedNow.load())
        return 500;
    // A run already failed keeps the reason it failed for.
    if (nowMs32() - stageClock.load() >= runLimitMs && stage.load() != Failed)
        failRun(Failed, lateFailure(Stage(stage.load())));

    switch (stage.load())
    {
        case AwaitNormalMode:
            if (IsTargetInNormalMode())
                stage.store(noBootloaderId.load() ? QueryBootloader : RequestBootloader);
            break;
        case RequestBootloader:
        {
            if (!mainImage())
            {
                failRun(Failed, UpdateFailure::noImage);
                break;
            }
            openTarget();
            const auto why = SendRestartCommand();
            if (why == UpdateFailure::none)
                stage.store(AwaitBootloader);
            else
                failRun(Failed, why);
            break;
        }
        case AwaitBootloader:
        {
            if (!mainImage())
                break;
            const auto record = devices.GetDeviceInfo(target());
            if (record && runsBootloader(*record) && record->serialNumber == targetSerial())
                stage.store(QueryBootloader);
            break;
        }
        case QueryBootloader:
        {
            handle.reset();
            openTarget();
            std::array<std::uint8_t, commandLength> payload {};
            payload[0] = 'I';
            const auto r = hidrequest::exchange(devices, target(), commandReport, payload.data(), payload.size(),
                                                reply.data(), reply.size(), commandTimeoutMs);
            if (const auto why = replyFailure(r, reply.data()); why != UpdateFailure::none)
            {
                failRun(Failed, why);
                break;
            }
            // The block size is in bytes 4-5: a reply cut before them has none.
            if (!r.reaches(6))
            {
                failRun(Failed, UpdateFailure::badReply);
                break;
            }
            blockSize = std::uint16_t(reply[4] | reply[5] << 8);
            if (noBootloaderId.load())
                if (const auto why = SendImageSizeCommand(); why != UpdateFailure::none)
                {
                    failRun(Failed, why);
                    break;
                }
            stage.store(isOldBootloader(devices.GetDeviceInfo(target())) ? RequestUpdateMode : WriteImage);
            break;
        }
        case RequestUpdateMode:
        {
            std::array<std::uint8_t, commandLength> payload {};
            payload[0] = 'U';
            const auto r = hidrequest::exchange(devices, target(), commandReport, payload.data(), payload.size(),
                                                reply.data(), reply.size(), commandTimeoutMs);
            const bool judged = r.answered && r.length >= 2;
            if (judged && (reply[1] == 'A' || reply[1] == 'N'))
            {
                stage.store(AwaitUpdateModeRestart);
                // Refused: the bootloader takes the second image as it is.
                // The target's own thread moves the stage on.
                if (reply[1] == 'N')
                    post([this] { targetId.notify(); });
            }
            else
                failRun(Failed, !r.answered ? UpdateFailure::noAnswer
                                : judged    ? UpdateFailure::refused
                                            : UpdateFailure::badReply);
            break;
        }
        case WriteSecondImage:
        {
            handle.reset();
            openTarget();
            UpdateOs(); // decides nothing: the restart below does
            const auto why = SendRestartCommand();
            if (why == UpdateFailure::none)
                stage.store(AwaitSecondImageRestart);
            else
                failRun(Failed, why);
            break;
        }
        case ResumeAfterRestart:
            stageClock.store(nowMs32());
            stage.store(AwaitBootloader);
            return 2000;
        case WriteImage:
        {
            auto why = UpdateOs();
            if (why == UpdateFailure::none && !noBootloaderId.load())
                why = SendRestartCommand();
            if (why == UpdateFailure::none)
            {
                // The image is written: the device's way back has its own
                // 20 s, however long the transfer took.
                stageClock.store(nowMs32());
                stage.store(AwaitUpdatedDevice);
            }
            else
                failRun(Failed, why);
            break;
        }
        case AwaitUpdatedDevice:
            handle.reset();
            if (IsTargetInNormalMode())
                stage.store(Succeeded);
            break;
        case Failed:
        case Succeeded: finish(Stage(stage.load())); break;
        default: break;
    }
    return 500;
}

UpdateFailure DefaultFirmwareUpdater::lateFailure(Stage waiting)
{
    switch (waiting)
    {
        case AwaitNormalMode: return UpdateFailure::unitNotFound;
        case AwaitBootloader:
        case AwaitUpdateModeRestart:
        case AwaitSecondImageRestart:
        case AwaitUpdatedDevice: return UpdateFailure::notBack;
        default: return UpdateFailure::tookTooLong;
    }
}

void DefaultFirmwareUpdater::finish(Stage final)
{
    stageClock.store(nowMs32());
    handle.reset();
    endRun(publicStateOf(final), [this] { clearSerial(); });
}

UpdateFailure DefaultFirmwareUpdater::UpdateOs()
{
    const Image source = stage.load() == WriteSecondImage ? theSecondImage() : mainImage();
    if (!source)
        return UpdateFailure::noImage;
    if (blockSize == 0)
        return UpdateFailure::badReply;
    const std::int64_t count = (source.size + blockSize - 1) / blockSize;
    // The block index travels in 16 bits: a longer image cannot be written whole.
    if (count > std::numeric_limits<std::uint16_t>::max())
        return UpdateFailure::imageTooLarge;
    std::vector<std::uint8_t> buffer(blockSize, 0);
    if (!source.stream->setPosition(0))
        return UpdateFailure::imageDamaged;
    if (count == 0)
        return UpdateFailure::none;

    const int id = target();
    std::int64_t left = source.size;
    UpdateFailure why = UpdateFailure::none;
    for (std::int64_t i = 0; i < count && why == UpdateFailure::none; ++i)
    {
        const int n = int(std::min<std::int64_t>(left, blockSize));
        if (n != blockSize)
            std::fill(buffer.begin(), buffer.end(), std::uint8_t(0xFF));
        // A stream shorter than its length would send stale bytes.
        if (!readFully(*source.stream, buffer.data(), n))
            why = UpdateFailure::imageDamaged;
        left -= n;

        if (why == UpdateFailure::none && !noBootloaderId.load())
            why = command('E', std::uint16_t(i));
        if (why == UpdateFailure::none)
        {
            const auto record = devices.GetDeviceInfo(id);
            UpdateFailure block = UpdateFailure::none;
            {
                HidRequestLock lock(devices, id);
                if (devices.Write(id, blockReport, buffer.data(), blockSize))
                {
                    reply.fill(0);
                    std::size_t length = 0;
                    if (!hidrequest::waitForReply('P', reply.data(), reply.size(), id, devices, blockTimeoutMs,
                                                  &length))
                        block = UpdateFailure::noAnswer;
                    else if (length < 2 || reply[1] != hidrequest::acknowledge)
                        block = UpdateFailure::refused;
                }
                else
                    block = UpdateFailure::writeFailed;
            }
            const bool lastOfNoReplyDevice = record && record->productId == sableFinch && i == count - 1;
            if (!lastOfNoReplyDevice)
                why = block;
        }
        const double done = double(i + 1) / double(count);
        post([this, done] { progress.set(done); });
    }
    return why;
}

UpdateFailure DefaultFirmwareUpdater::command(std::uint8_t code, std::uint16_t argument)
{
    std::array<std::uint8_t, commandLength> payload {};
    payload[0] = code;
    payload[1] = std::uint8_t(argument);
    payload[2] = std::uint8_t(argument >> 8);
    const auto r = hidrequest::exchange(devices, target(), commandReport, payload.data(), payload.size(), reply.data(),
                                        reply.size(), commandTimeoutMs);
    return replyFailure(r, reply.data());
}

UpdateFailure DefaultFirmwareUpdater::SendRestartCommand()
{
    const int id = target();
    const auto record = devices.GetDeviceInfo(id);
    if (!record)
        return UpdateFailure::notListed;
    const std::uint8_t reportId = getRestartReportId(record);
    std::array<std::uint8_t, commandLength> payload {};
    payload[0] = 'R';
    if (among(restartsWithoutReply, record->productId))
    {
        hidrequest::sendOnly(devices, id, reportId, payload.data(), payload.size());
        devices.SetDeviceFlag(id);
        return UpdateFailure::none;
    }
    HidRequestLock lock(devices, id);
    if (!devices.Write(id, reportId, payload.data(), std::uint16_t(payload.size())))
        return UpdateFailure::writeFailed;
    devices.SetDeviceFlag(id);
    reply.fill(0);
    std::size_t length = 0;
    // No reply: the device restarted before it could answer.
    if (!hidrequest::waitForReply('R', reply.data(), reply.size(), id, devices, commandTimeoutMs, &length))
        return UpdateFailure::none;
    return length >= 2 && reply[1] == hidrequest::acknowledge ? UpdateFailure::none : UpdateFailure::refused;
}

UpdateFailure DefaultFirmwareUpdater::SendImageSizeCommand()
{
    const auto record = devices.GetDeviceInfo(target());
    const std::int64_t size = isOldBootloader(record) ? theSecondImage().size : mainImage().size;
    // 'W' carries 16 bits: a larger image would be announced cut.
    if (size < 0 || size > std::numeric_limits<std::uint16_t>::max())
        return UpdateFailure::imageTooLarge;
    return command('W', std::uint16_t(size));
}

bool DefaultFirmwareUpdater::IsTargetInNormalMode()
{
    if (!mainImage())
        return false;
    const auto record = devices.GetDeviceInfo(target());
    if (!record || runsBootloader(*record))
        return false;
    return record->serialNumber == targetSerial();
}

std::uint8_t DefaultFirmwareUpdater::getRestartReportId(const std::optional<HidDeviceInfo>& record) const
{
    if (!record || runsBootloader(*record))
        return 2;
    if (record->vendorId != makerUsbVendorId)
        return 0;
    if (among(restartOnReportTwo, record->productId))
        return 2;
    if (record->productId == 21)
        return versionOf(*record) >= version(1, 1, 9) ? 2 : 0;
    if (record->productId == 26)
        return versionOf(*record) >= version(2, 0, 2) ? 2 : 0;
    return 0;
}

bool DefaultFirmwareUpdater::runsBootloader(const HidDeviceInfo& record) const
{
    return devices.recognisedProducts().IsBootloaderProductId(record.vendorId, record.productId);
}

bool DefaultFirmwareUpdater::isOldBootloader(const std::optional<HidDeviceInfo>& record) const
{
    if (!record || record->vendorId != makerUsbVendorId || record->productId != 27)
        return false;
    const auto v = versionOf(*record);
    return v >= version(1, 0, 0) && v <= version(1, 0, 2);
}

void DefaultFirmwareUpdater::openTarget()
{
    handle = std::make_unique<HidDeviceHandle>(devices, target());
}

DefaultFirmwareUpdater::Image DefaultFirmwareUpdater::mainImage() const
{
    std::lock_guard<std::mutex> lock(imageMutex);
    return image;
}

DefaultFirmwareUpdater::Image DefaultFirmwareUpdater::theSecondImage() const
{
    std::lock_guard<std::mutex> lock(imageMutex);
    return secondImage;
}
