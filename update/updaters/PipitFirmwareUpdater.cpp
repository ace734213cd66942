#include "update/updaters/PipitFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "engine/KnownUsbDevices.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr std::size_t commandLength = 16;
constexpr std::size_t chunkAnswerLength = 8;
constexpr std::uint8_t commandReport = 1;
constexpr int versionQueryTimeoutMs = 2000;
constexpr int commandTimeoutMs = 5000;
constexpr int linkPolls = 6;
constexpr int presenceWaits = 5;
constexpr int slotFailuresAllowed = 2; // a third switches to the next image

bool isPipitProduct(std::uint16_t productId)
{
    namespace P = ProductIds;
    return productId == P::pipitTx || productId == P::pipitRx || productId == P::pipitCameraRx
           || productId == P::pipitCameraKitRx;
}

VersionTriple versionOf(const HidDeviceInfo& record)
{
    return VersionTriple::fromBytes(record.versionMajor, record.versionMinor, record.versionPatch);
}

std::int64_t be32(const std::uint8_t* bytes)
{
    return std::int64_t(std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8
                        | std::uint32_t(bytes[3]));
}

std::uint32_t le32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
           | std::uint32_t(bytes[3]) << 24;
}

} // namespace

struct PipitFirmwareUpdater::Archive
{
    std::unique_ptr<juce::InputStream> source;
    // Reads source as long as it lives, so it is declared after it.
    std::unique_ptr<juce::ZipFile> zip;
};

PipitFirmwareUpdater::PipitFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : DeviceFirmwareUpdater(hid, t, data), stepClock(nowMs32())
{
    targetId.changed.connect(&PipitFirmwareUpdater::OnTargetChanged, this);
    paused.changed.connect(&PipitFirmwareUpdater::OnPausedChanged, this);
    OnTargetChanged(targetId.get());
}

PipitFirmwareUpdater::~PipitFirmwareUpdater()
{
    stopRuns();
    heldDevice.reset();
}

DeviceFirmwareUpdater::State PipitFirmwareUpdater::publicStateOf(int s) const
{
    switch (s)
    {
        case Downloading: return FirmwareUpdater::Downloading;
        case AwaitDevice:
        case OpenSession:
        case TransferMainImage:
        case AwaitImageRestart:
        case SelectNextImage: return Updating;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
        default: return FirmwareUpdater::Idle;
    }
}

int PipitFirmwareUpdater::chunkBytesFor(ImageSlot slot, VersionTriple unit)
{
    if (slot == RxImage)
        return rxChunkBytes;
    if (unit >= VersionTriple { 0, 2, 2 })
        return txChunkBytes;
    if (slot == TxImage2 && unit.minor == 2 && unit.patch == 1)
        return txChunkBytes;
    return oldTxChunkBytes;
}

int PipitFirmwareUpdater::pauseAfterChunkMs(ImageSlot slot, VersionTriple unit)
{
    if (unit < VersionTriple { 0, 2, 1 })
        return slot == RxImage ? 5 : 15;
    return 1;
}

const char* PipitFirmwareUpdater::entryFragmentFor(ImageSlot slot, std::uint16_t productId)
{
    if (slot != RxImage)
        return "pipit_tx";
    if (productId == ProductIds::pipitCameraRx)
        return "pipit_crx";
    if (productId == ProductIds::pipitCameraKitRx)
        return "pipit_camrx";
    return "pipit_rx";
}

const char* PipitFirmwareUpdater::labelOf(ImageSlot slot)
{
    switch (slot)
    {
        case TxImage1: return "TX1";
        case TxImage2: return "TX2";
        default: return "RX";
    }
}

// --- message thread ---------------------------------------------------------

void PipitFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    takeOffThread();
    const int id = targetId.get();
    const auto record = devices.GetDeviceInfo(id);
    // Without an archive there is nothing to send: the run fails before the
    // unit is asked anything.
    const UpdateFailure unready = !record                                  ? UpdateFailure::notListed
                                  : !isPipitProduct(record->productId)     ? UpdateFailure::noUpdater
                                  : versionOf(*record) < lowestUnitVersion ? UpdateFailure::unitTooOld
                                  : currentArchive() == nullptr            ? UpdateFailure::noImage
                                                                           : UpdateFailure::none;
    const bool ok = unready == UpdateFailure::none;
    stepClock.store(nowMs32());
    progress.set(0.0);
    failCount = slotAttempts = presenceRetries = 0;
    heldDevice = std::make_unique<HidDeviceHandle>(devices, id);

    if (fullUpdate.exchange(false))
        imageList = { TxImage1, TxImage2, RxImage };
    else
    {
        imageList.clear();
        if (ok && ImageNeedsUpdate(TxImage1))
            imageList.push_back(TxImage1);
        if (ok && ImageNeedsUpdate(TxImage2))
            imageList.push_back(TxImage2);
        imageList.push_back(RxImage);
    }
    currentImage = imageList.front();
    // The stage goes last: a worker still running takes the run up from it
    // and must find the unit held and the images listed.
    if (ok)
        stage.store(AwaitDevice);
    else
        failRun(Failed, unready);
    registerRun();
}

void PipitFirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return;
    auto stream = firmwareData.TakeDownloadedImage(record);
    if (!stream)
        stream = firmwareData.OpenBuiltInImage(builtInArchiveName);
    PrepareFirmwareFrom(deviceId, std::move(stream));
}

void PipitFirmwareUpdater::PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> stream)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!devices.GetDeviceInfo(deviceId))
        return;
    auto next = openArchive(std::move(stream));
    {
        std::lock_guard<std::mutex> lock(archiveMutex);
        archive = std::move(next);
    }
    imageReady();
}

UpdateFailure PipitFirmwareUpdater::imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& data)
{
    return archiveProblem(device, data, builtInArchiveName);
}

void PipitFirmwareUpdater::SetRetryFlag()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    fullUpdate.store(true);
}

std::vector<PipitFirmwareUpdater::ImageSlot> PipitFirmwareUpdater::plannedImages() const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    return imageList;
}

bool PipitFirmwareUpdater::ImageNeedsUpdate(ImageSlot slot)
{
    const int id = targetId.get();
    const auto word = queryVersionWord(id, slot);
    if (!word)
        return true;
    const auto record = devices.GetDeviceInfo(id);
    if (*word == 0 || !record)
        return false;
    const VersionTriple offered = firmwareData.GetLatestFirmwareVersion(record);
    return offered > VersionTriple::fromMicroWord(*word);
}

void PipitFirmwareUpdater::OnTargetChanged(int deviceId)
{
    captureTarget(deviceId);
}

void PipitFirmwareUpdater::OnPausedChanged(bool value)
{
    if (!value)
        stepClock.store(nowMs32());
    pausedNow.store(value);
}

// --- the archive --------------------------------------------------------------

std::shared_ptr<PipitFirmwareUpdater::Archive> PipitFirmwareUpdater::currentArchive() const
{
    std::lock_guard<std::mutex> lock(archiveMutex);
    return archive;
}

std::shared_ptr<PipitFirmwareUpdater::Archive>
PipitFirmwareUpdater::openArchive(std::unique_ptr<juce::InputStream> stream)
{
    if (!stream)
        return nullptr;
    const auto length = stream->getTotalLength();
    if (length <= 0 || length > maxArchiveBytes)
        return nullptr;
    try
    {
        auto opened = std::make_shared<Archive>();
        opened->source = std::move(stream);
        opened->zip = std::make_unique<juce::ZipFile>(*opened->source);
        if (opened->zip->getNumEntries() == 0)
            return nullptr;
        return opened;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

std::optional<std::vector<std::uint8_t>> PipitFirmwareUpdater::readEntry(Archive& from, const char* fragment,
                                                                         bool* found)
{
    juce::ZipFile& zip = *from.zip;
    int index = -1;
    for (int i = 0; i < zip.getNumEntries() && index < 0; ++i)
        if (const auto* entry = zip.getEntry(i); entry != nullptr && entry->filename.contains(fragment))
            index = i;
    if (found != nullptr)
        *found = index >= 0;
    if (index < 0)
        return std::nullopt;
    const std::int64_t stated = zip.getEntry(index)->uncompressedSize;
    if (stated < 0 || stated > maxEntryBytes)
        return std::nullopt;
    try
    {
        const std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(index));
        if (!in)
            return std::nullopt;
        // The stated size is the entry's own claim: what it inflates to is
        // counted, and one byte past the claim ends the reading. A damaged
        // entry would send a unit a cut or padded image.
        std::vector<std::uint8_t> bytes(std::size_t(stated) + 1);
        std::int64_t got = 0;
        while (got <= stated)
        {
            const auto wanted = int(std::min<std::int64_t>(stated + 1 - got, 64 * 1024));
            const int n = in->read(bytes.data() + got, wanted);
            if (n <= 0)
                break;
            got += n;
        }
        if (got != stated)
            return std::nullopt;
        bytes.resize(std::size_t(stated));
        return bytes;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// --- updater thread ---------------------------------------------------------

int PipitFirmwareUpdater::useTimeSlice()
{
    constexpr int pauseMs = 1000;
    if (pausedNow.load())
        return pauseMs;
    const int s = stage.load();
    if ((s == AwaitDevice || s == AwaitImageRestart || s == SelectNextImage)
        && nowMs32() - stepClock.load() >= stepLimitMs)
        failRun(Failed, s == AwaitDevice ? UpdateFailure::unitNotFound : UpdateFailure::notBack);

    switch (stage.load())
    {
        case AwaitDevice: awaitDevice(); break;
        case OpenSession: StartFirmwareUpdate(); break;
        case TransferMainImage:
            if (const auto why = OtaProgramFile(); why == UpdateFailure::none)
            {
                ResetFromNormalMode();
                stage.store(AwaitImageRestart);
            }
            else
                failure(true, why);
            break;
        case AwaitImageRestart: awaitImageRestart(); break;
        case SelectNextImage: selectNextImage(); break;
        case Failed:
        case Succeeded: finish(stage.load()); break;
        default: break;
    }
    return pauseMs;
}

void PipitFirmwareUpdater::awaitDevice()
{
    presenceRetries = 0;
    if (isTargetBack())
        stage.store(OpenSession);
}

void PipitFirmwareUpdater::StartFirmwareUpdate()
{
    if (!currentArchive())
    {
        failRun(Failed, UpdateFailure::noImage);
        return;
    }
    hold();
    const int id = target();
    const auto slot = ImageSlot(currentImage);
    if (slot != RxImage && !ImagePresent(id, slot) && presenceRetries < presenceWaits)
    {
        ++presenceRetries;
        clock().sleepMs(2000);
        return;
    }
    post([this, label = juce::String(labelOf(slot))] { message.set(label); });

    bool ok = false;
    if (slot == RxImage)
        ok = sendWirelessUpdateCommand('O', id, commandTimeoutMs, devices, commandReply.data());
    else if (sendWirelessUpdateCommandWithValue('T', std::uint8_t(slot + 1), id, commandTimeoutMs, devices,
                                                commandReply.data()))
    {
        for (int poll = 0; poll < linkPolls && !ok; ++poll)
        {
            clock().sleepMs(1000);
            ok = sendWirelessUpdateCommand('5', id, commandTimeoutMs, devices, commandReply.data())
                 && (commandReply[2] == 1 || commandReply[2] == 2);
        }
    }
    if (ok)
    {
        stage.store(TransferMainImage);
        post([this] { progress.set(0.0); });
    }
    else if (failure(false, UpdateFailure::commandFailed))
        post([this] { progress.set(0.0); });
}

UpdateFailure PipitFirmwareUpdater::OtaProgramFile()
{
    const int id = target();
    const auto record = devices.GetDeviceInfo(id);
    if (!record)
        return UpdateFailure::notListed;
    const auto slot = ImageSlot(currentImage);
    const auto source = currentArchive();
    if (!source)
        return UpdateFailure::noImage;
    bool found = false;
    const auto image = readEntry(*source, entryFragmentFor(slot, record->productId), &found);
    if (!image)
        return found ? UpdateFailure::imageDamaged : UpdateFailure::imageIncomplete;

    const VersionTriple unit = versionOf(*record);
    // Offsets come from the unit: signed 64 bits, so none wraps below zero.
    const std::int64_t chunk = chunkBytesFor(slot, unit);
    const std::int64_t total = std::int64_t(image->size());
    std::int64_t offset = 0;
    if (total - offset < chunk)
    {
        post([this] { progress.set(1.0); });
        return UpdateFailure::none;
    }
    const double n = std::ceil(double(total) / double(chunk));
    // A unit asking for the same parts again and again ends the transfer.
    const std::int64_t maxChunks = 2 * ((total + chunk - 1) / chunk);
    const std::uint8_t reportId = slot == RxImage ? rxDataReport : txDataReport;
    const int pauseMs = pauseAfterChunkMs(slot, unit);
    std::vector<std::uint8_t> buffer(std::size_t(chunk), 0);
    double done = 0.0;

    for (std::int64_t sent = 0; total - offset >= chunk; ++sent)
    {
        if (sent >= maxChunks)
            return UpdateFailure::transferBroken;
        std::copy_n(image->begin() + std::ptrdiff_t(offset), std::size_t(chunk), buffer.begin());
        ChunkAnswer answer;
        {
            HidRequestLock lock(devices, id);
            if (!devices.Write(id, reportId, buffer.data(), std::uint16_t(chunk)))
                return UpdateFailure::writeFailed;
            answer = awaitChunkAnswer(id);
        }
        done = std::clamp(done + 1.0 / n, 0.0, 1.0);
        post([this, done] { progress.set(done); });

        if (answer.kind == ChunkAnswer::finished)
            return answer.code == 'D' || answer.code == 'R' ? UpdateFailure::none : UpdateFailure::refused;
        if (answer.kind != ChunkAnswer::moveOn)
            return UpdateFailure::noAnswer;
        if (slot != RxImage)
            offset += chunk;
        else if (answer.offset > total)
            return UpdateFailure::transferBroken; // beyond the image: there is nothing there to send
        else
            offset = answer.offset;
        clock().sleepMs(pauseMs);
    }
    post([this] { progress.set(1.0); });
    return UpdateFailure::none;
}

PipitFirmwareUpdater::ChunkAnswer PipitFirmwareUpdater::awaitChunkAnswer(int id)
{
    Clock& c = clock();
    const std::int64_t start = c.nowMs();
    std::array<std::uint8_t, chunkAnswerLength> report {};
    for (;;)
    {
        if (static_cast<std::uint32_t>(c.nowMs() - start) >= std::uint32_t(chunkAnswerTimeoutMs))
            return {};
        report.fill(0);
        if (devices.Read(id, report.data(), std::uint8_t(report.size())))
        {
            ChunkAnswer answer;
            if (report[0] == 'S')
            {
                answer.kind = ChunkAnswer::finished;
                answer.code = report[1];
            }
            else if (report[0] == 'A' || report[0] == 'C')
            {
                answer.kind = ChunkAnswer::moveOn;
                answer.offset = be32(report.data() + 2);
            }
            return answer;
        }
        // A unit that has gone answers nothing: the rest of the wait would only spin.
        if (!devices.Contains(id))
            return {};
        c.sleepMs(1);
    }
}

void PipitFirmwareUpdater::awaitImageRestart()
{
    post([this] { progress.set(-1.0); });
    clock().sleepMs(currentImage == RxImage ? 15000 : 3000);
    if (isTargetBack())
        stage.store(SelectNextImage);
}

void PipitFirmwareUpdater::selectNextImage()
{
    if (!isTargetBack())
        return;
    if (currentImage == RxImage)
    {
        stage.store(Succeeded);
        return;
    }
    if (currentImage == TxImage1 && std::find(imageList.begin(), imageList.end(), TxImage2) != imageList.end())
        currentImage = TxImage2;
    else
        currentImage = RxImage;
    // The count is of the image in hand: the next one starts with none.
    slotAttempts = 0;
    stepClock.store(nowMs32());
    heldDevice.reset();
    stage.store(AwaitDevice);
}

bool PipitFirmwareUpdater::failure(bool afterTransfer, UpdateFailure why)
{
    noteFailure(why);
    if (failCount++ >= failuresAllowed)
    {
        if (afterTransfer)
            ResetFromNormalMode();
        stage.store(Failed);
        return true;
    }
    if (currentImage != RxImage && slotAttempts++ >= slotFailuresAllowed)
    {
        slotAttempts = 0;
        const bool second = std::find(imageList.begin(), imageList.end(), TxImage2) != imageList.end();
        currentImage = currentImage == TxImage1 && second ? TxImage2 : RxImage;
    }
    ResetFromNormalMode();
    heldDevice.reset();
    stage.store(AwaitDevice);
    return false;
}

void PipitFirmwareUpdater::finish(int final)
{
    ResetFromNormalMode();
    heldDevice.reset();
    stepClock.store(nowMs32());
    const State result = publicStateOf(final);
    stage.store(Idle);
    if (final == Succeeded)
        clock().sleepMs(500);
    failCount = slotAttempts = 0;
    endRun(result, [this] { clearSerial(); });
}

bool PipitFirmwareUpdater::ResetFromNormalMode()
{
    const int id = target();
    if (!heldDevice)
        hold();
    bool written = false;
    {
        HidDeviceHandle local(devices, id);
        written = sendWirelessUpdateCommand('R', id, 0, devices, commandReply.data());
        if (written)
            devices.SetDeviceFlag(id);
    }
    if (written)
    {
        post([this] { progress.set(-1.0); });
        heldDevice.reset();
        clock().sleepMs(1000);
        stepClock.store(nowMs32());
    }
    return written;
}

bool PipitFirmwareUpdater::isTargetBack() const
{
    const auto record = devices.GetDeviceInfo(target());
    return record && record->serialNumber == targetSerial();
}

void PipitFirmwareUpdater::hold()
{
    // The new reference first, so the device stays open in between.
    auto next = std::make_unique<HidDeviceHandle>(devices, target());
    heldDevice = std::move(next);
}

// --- any thread ---------------------------------------------------------------

std::optional<std::uint32_t> PipitFirmwareUpdater::queryVersionWord(int deviceId, ImageSlot slot)
{
    std::array<std::uint8_t, commandLength> request {};
    std::array<std::uint8_t, commandLength> reply {};
    request[0] = 'U';
    request[1] = std::uint8_t(slot + 1);
    const auto r = hidrequest::exchange(devices, deviceId, commandReport, request.data(), request.size(), reply.data(),
                                        reply.size(), versionQueryTimeoutMs);
    // The word is bytes 2..5: a reply cut before them tells no version.
    if (!r.acknowledged(reply.data()) || !r.reaches(6))
        return std::nullopt;
    return le32(reply.data() + 2);
}

bool PipitFirmwareUpdater::ImagePresent(int deviceId, ImageSlot slot)
{
    const auto word = queryVersionWord(deviceId, slot);
    return word && *word != 0;
}
