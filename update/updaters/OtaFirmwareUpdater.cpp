#include "update/updaters/OtaFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "engine/UsbVendorIds.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t commandReport = 2;
constexpr std::uint8_t dataReport = 4;

std::uint32_t le32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

} // namespace

OtaFirmwareUpdater::OtaFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : DeviceFirmwareUpdater(hid, t, data), stageClock(nowMs32())
{
    targetId.changed.connect(&OtaFirmwareUpdater::OnTargetChanged, this);
    OnTargetChanged(targetId.get());
}

OtaFirmwareUpdater::~OtaFirmwareUpdater()
{
    stopRuns();
    handle.reset();
}

DeviceFirmwareUpdater::State OtaFirmwareUpdater::publicStateOf(int s) const
{
    switch (s)
    {
        case Downloading: return FirmwareUpdater::Downloading;
        case AwaitTarget:
        case OpenDevice:
        case Transfer:
        case AwaitRestart: return Updating;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
        default: return FirmwareUpdater::Idle;
    }
}

// --- message thread ---------------------------------------------------------

void OtaFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    post([this] { message.set("Device"); });
    stageClock.store(nowMs32());
    progress.set(0.0);
    retries.store(0);
    stage.store(AwaitTarget);
    registerRun();
}

void OtaFirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (devices.GetDeviceInfo(deviceId))
        PrepareFirmwareFrom(deviceId, chosenImage(deviceId));
}

void OtaFirmwareUpdater::PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> stream)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!devices.GetDeviceInfo(deviceId))
        return;
    const Image next = sized(std::move(stream));
    {
        std::lock_guard<std::mutex> lock(imageMutex);
        image = next;
    }
    if (next)
        imageReady();
}

void OtaFirmwareUpdater::OnTargetChanged(int deviceId)
{
    captureTarget(deviceId);
}

// --- updater thread ---------------------------------------------------------

int OtaFirmwareUpdater::useTimeSlice()
{
    const int now = stage.load();
    // A run already failed keeps the reason it failed for.
    if (nowMs32() - stageClock.load() >= runLimitMs && now != Failed)
        failRun(Failed, now == AwaitTarget    ? UpdateFailure::unitNotFound
                        : now == AwaitRestart ? UpdateFailure::notBack
                                              : UpdateFailure::tookTooLong);

    switch (stage.load())
    {
        case AwaitTarget:
            if (isTargetListed())
                stage.store(OpenDevice);
            break;
        case OpenDevice:
            if (!currentImage())
            {
                failRun(Failed, UpdateFailure::noImage);
                break;
            }
            handle = std::make_unique<HidDeviceHandle>(devices, target());
            stage.store(Transfer);
            return 1000;
        case Transfer:
        {
            const auto why = OtaWrite();
            if (why == UpdateFailure::none)
            {
                // 'R' has gone out and the device installs the image: its way
                // back has its own 20 s, however long the transfer took.
                stageClock.store(nowMs32());
                stage.store(AwaitRestart);
            }
            else if (retries.fetch_add(1) >= maxRetries)
                failRun(Failed, why);
            else
                stageClock.store(nowMs32());
            break;
        }
        case AwaitRestart:
            if (isTargetListed())
                stage.store(Succeeded);
            break;
        case Failed:
        case Succeeded:
        {
            const auto result = publicStateOf(stage.load());
            stageClock.store(nowMs32());
            handle.reset();
            endRun(result);
            break;
        }
        default: break;
    }
    return 500;
}

bool OtaFirmwareUpdater::isTargetListed() const
{
    const auto record = devices.GetDeviceInfo(target());
    return record && record->serialNumber == targetSerial() && record->vendorId == makerUsbVendorId
           && record->productId == productId;
}

UpdateFailure OtaFirmwareUpdater::OtaWrite()
{
    const Image source = currentImage();
    if (!source)
        return UpdateFailure::noImage;
    // 'W' announces 32 bits.
    if (source.size > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        return UpdateFailure::imageTooLarge;
    const auto length = static_cast<std::uint32_t>(source.size);
    const int id = target();

    command.fill(0);
    command[0] = 'W';
    for (int k = 0; k < 4; ++k)
        command[std::size_t(1 + k)] = std::uint8_t(length >> (8 * k));
    const auto announced = hidrequest::exchange(devices, id, commandReport, command.data(), command.size(),
                                                reply.data(), reply.size(), commandTimeoutMs);
    if (const auto why = replyFailure(announced, reply.data()); why != UpdateFailure::none)
        return why;

    if (!source.stream->setPosition(0))
        return UpdateFailure::imageDamaged;
    std::vector<std::uint8_t> buffer(dataReportLength, 0);
    std::uint32_t sent = 0;
    while (sent < length)
    {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint32_t>(length - sent, chunkBytes));
        std::fill(buffer.begin(), buffer.end(), std::uint8_t(0));
        buffer[0] = std::uint8_t(n);
        buffer[1] = std::uint8_t(n >> 8);
        // A stream shorter than its length would send zeros for image bytes.
        if (!readFully(*source.stream, buffer.data() + 2, int(n)))
            return UpdateFailure::imageDamaged;
        // Outside the request lock: only the byte counts answer the data.
        devices.Write(id, dataReport, buffer.data(), std::uint16_t(buffer.size()));
        sent += n;
        if (sent == length)
            break;
        if (!awaitCount(id, sent))
            return UpdateFailure::noAnswer;
        const double done = double(sent) / double(length);
        post([this, done] { progress.set(done); });
    }

    reply.fill(0);
    std::size_t replyLength = 0;
    if (!hidrequest::waitForReply('W', reply.data(), reply.size(), id, devices, finalTimeoutMs, &replyLength))
        return UpdateFailure::noAnswer;
    if (replyLength < 2 || reply[1] != hidrequest::acknowledge)
        return UpdateFailure::refused;

    command.fill(0);
    command[0] = 'R';
    hidrequest::sendOnly(devices, id, commandReport, command.data(), command.size());
    devices.SetDeviceFlag(id);
    return UpdateFailure::none;
}

bool OtaFirmwareUpdater::awaitCount(int id, std::uint32_t sent)
{
    Clock& c = clock();
    const std::int64_t start = c.nowMs();
    for (;;)
    {
        if (static_cast<std::uint32_t>(c.nowMs() - start) >= std::uint32_t(countTimeoutMs))
            return false;
        countReport.fill(0);
        if (devices.Read(id, countReport.data(), std::uint8_t(countReport.size())))
        {
            // A smaller count acknowledges nothing: the reading goes on.
            if (countReport[0] == 'C' && le32(countReport.data() + 2) == sent)
                return true;
        }
        // A device that has gone sends no count: waiting out the rest of
        // the 5 s would only spin.
        else if (!devices.Contains(id))
            return false;
        c.sleepMs(1);
    }
}

OtaFirmwareUpdater::Image OtaFirmwareUpdater::currentImage() const
{
    std::lock_guard<std::mutex> lock(imageMutex);
    return image;
}
