#include "update/updaters/WirelessFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/firmware/ImageSegment.h"
#include "update/manifest/UpdateConstants.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr std::uint16_t corvidTransmitter = 110;
constexpr std::uint16_t corvidReceiver = 112;

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// A zip and the stream it reads, which must outlive it.
struct OwnedZip
{
    explicit OwnedZip(std::unique_ptr<juce::InputStream> stream) : source(std::move(stream)), zip(*source) {}

    std::unique_ptr<juce::InputStream> source;
    juce::ZipFile zip;
};

// One entry's stream, keeping its archive alive: an entry stream reads
// through the zip's own stream.
class ArchiveEntryStream final : public juce::InputStream
{
public:
    ArchiveEntryStream(std::shared_ptr<juce::ZipFile> archive, std::unique_ptr<juce::InputStream> entry)
        : zip(std::move(archive)), inner(std::move(entry))
    {
    }

    juce::int64 getTotalLength() override { return inner->getTotalLength(); }
    bool isExhausted() override { return inner->isExhausted(); }
    int read(void* destination, int bytes) override { return inner->read(destination, bytes); }
    juce::int64 getPosition() override { return inner->getPosition(); }
    bool setPosition(juce::int64 position) override { return inner->setPosition(position); }

private:
    std::shared_ptr<juce::ZipFile> zip; // destroyed after inner
    std::unique_ptr<juce::InputStream> inner;
};

} // namespace

WirelessFirmwareUpdater::Role WirelessFirmwareUpdater::roleOf(std::uint16_t productId)
{
    switch (productId)
    {
        case 30:
        case 41:
        case 45:
        case 61:
        case 68:
        case 86:
        case 95:
        case 99:
        case 110: return Transmitter;
        case 31:
        case 42:
        case 46:
        case 70:
        case 88:
        case 97:
        case 112: return Receiver;
        default: return Unknown;
    }
}

WirelessFirmwareUpdater::WirelessFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : DeviceFirmwareUpdater(hid, t, data), stepClock(nowMs32()), channel(hid)
{
    targetId.changed.connect(&WirelessFirmwareUpdater::OnTargetChanged, this);
    paused.changed.connect(&WirelessFirmwareUpdater::OnPausedChanged, this);
    OnTargetChanged(targetId.get());
}

WirelessFirmwareUpdater::~WirelessFirmwareUpdater()
{
    stopRuns();
    heldDevice.reset();
}

DeviceFirmwareUpdater::State WirelessFirmwareUpdater::publicStateOf(int s) const
{
    switch (s)
    {
        case Downloading: return FirmwareUpdater::Downloading;
        case AwaitDevice:
        case OpenSession:
        case UploadLoaderStep:
        case AwaitLoader:
        case WriteDspImage:
        case WriteRadioImage:
        case TransferMainImage:
        case ConfirmImage:
        case AwaitRestart: return Updating;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
        default: return FirmwareUpdater::Idle; // AwaitTransmitterRestart too
    }
}

// --- message thread ---------------------------------------------------------

void WirelessFirmwareUpdater::OnTargetChanged(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    unit.store(deviceId);
    captureTarget(deviceId);
}

void WirelessFirmwareUpdater::OnPausedChanged(bool value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!value)
        stepClock.store(nowMs32());
    pausedNow.store(value);
}

void WirelessFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    resetPending.store(true);
    const bool ok = CanUpdateDevice(targetId.get());
    stepClock.store(nowMs32());
    progress.set(0.0);
    jobStarting.store(true);
    if (ok)
        stage.store(AwaitDevice);
    else
        failRun(Failed, devices.GetDeviceInfo(targetId.get()) ? UpdateFailure::noUpdater : UpdateFailure::notListed);
    retries.store(0);
    registerRun();
}

void WirelessFirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (const auto record = devices.GetDeviceInfo(deviceId))
        currentRole.store(roleOf(record->productId));
}

std::shared_ptr<juce::ZipFile> WirelessFirmwareUpdater::openArchive(std::unique_ptr<juce::InputStream> stream)
{
    if (!stream)
        return nullptr;
    // JUCE reads the whole central directory, which may claim all the
    // archive: the archive's length bounds that allocation.
    const auto length = stream->getTotalLength();
    if (length <= 0 || length > maxArchiveBytes)
        return nullptr;
    std::shared_ptr<OwnedZip> owned;
    try
    {
        owned = std::make_shared<OwnedZip>(std::move(stream));
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    if (owned->zip.getNumEntries() > maxArchiveEntries)
        return nullptr;
    return std::shared_ptr<juce::ZipFile>(owned, &owned->zip);
}

std::unique_ptr<juce::InputStream> WirelessFirmwareUpdater::takeDownloadedArchive(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Any other flash mode asks for the program's own image.
    if (flashMode.get() != fromDownloader)
        return nullptr;
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record || !firmwareData.HasDownloadedImageFor(record))
        return nullptr;
    return firmwareData.TakeDownloadedImage(record);
}

std::unique_ptr<juce::InputStream> WirelessFirmwareUpdater::builtInArchive(const char* resourceName) const
{
    return firmwareData.OpenBuiltInImage(resourceName);
}

void WirelessFirmwareUpdater::ArchiveSlot::set(std::shared_ptr<juce::ZipFile> archive)
{
    std::shared_ptr<juce::ZipFile> previous;
    std::lock_guard<std::mutex> lock(mutex);
    previous = std::exchange(zip, std::move(archive));
}

std::shared_ptr<juce::ZipFile> WirelessFirmwareUpdater::ArchiveSlot::get() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return zip;
}

// --- updater thread: the step machine ---------------------------------------

int WirelessFirmwareUpdater::useTimeSlice()
{
    if (jobStarting.exchange(false))
    {
        jobProgress = 0.0;
        passResetSent = false;
        shownState.reset();
    }
    if (pausedNow.load())
        return slicePauseMs;

    const int now = stage.load();
    const bool timed = now == AwaitDevice || now == AwaitTransmitterRestart || now == AwaitLoader || now == ConfirmImage
                       || now == AwaitRestart;
    if (timed && stepElapsedMs() >= stepLimitMs)
        failRun(Failed, now == AwaitDevice   ? UpdateFailure::unitNotFound
                        : now == AwaitLoader ? UpdateFailure::noAnswer
                                             : UpdateFailure::notBack);

    showState(stage.load());
    channel.setTarget(unit.load());
    extraPauseMs = 0;
    int pause = slicePauseMs;
    switch (stage.load())
    {
        case AwaitDevice: pause = awaitDeviceStep(); break;
        case OpenSession: pause = openSessionStep(); break;
        case AwaitTransmitterRestart: pause = awaitTransmitterStep(); break;
        case UploadLoaderStep: UploadLoader(); break;
        case AwaitLoader: pause = awaitLoaderStep(); break;
        case WriteDspImage: pause = imageStep(false); break;
        case WriteRadioImage: pause = imageStep(true); break;
        case TransferMainImage: pause = mainImageStep(); break;
        case ConfirmImage: pause = confirmStep(); break;
        case AwaitRestart: pause = awaitRestartStep(); break;
        case Failed:
        case Succeeded: pause = passEndStep(); break;
        default: break;
    }
    return pause + std::exchange(extraPauseMs, 0);
}

void WirelessFirmwareUpdater::showState(int s)
{
    if (s < AwaitDevice || s > AwaitRestart)
        return;
    const State shown = publicStateOf(s);
    if (std::exchange(shownState, shown) != shown)
        post([this, shown] { stateChanged(shown); });
}

std::int32_t WirelessFirmwareUpdater::stepElapsedMs() const
{
    // Signed: a clock restarted for a wait still to come reads negative.
    return static_cast<std::int32_t>(nowMs32() - stepClock.load());
}

void WirelessFirmwareUpdater::restartStepClockAfter(int ms)
{
    stepClock.store(nowMs32() + static_cast<std::uint32_t>(ms));
    extraPauseMs += ms;
}

int WirelessFirmwareUpdater::awaitDeviceStep()
{
    if (!isUnitListedWithSerial())
        return slicePauseMs;
    if (ResetBeforeUpdate() && resetPending.load())
    {
        hold();
        ResetFromNormalMode();
        drop();
        resetPending.store(false);
        return resetPauseMs;
    }
    OnDeviceFound();
    stage.store(OpenSession);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::openSessionStep()
{
    if (!GetArchive())
    {
        failRun(Failed, UpdateFailure::noImage);
        return slicePauseMs;
    }
    hold();
    if (!StartFirmwareUpdate())
    {
        countFailure(UpdateFailure::commandFailed);
        return slicePauseMs;
    }
    if (UsesLoaderPath())
    {
        stage.store(UploadLoaderStep);
        postProgress(0.0);
        return slicePauseMs;
    }
    const auto record = unitRecord();
    if (record && record->productId == corvidTransmitter)
    {
        // The transmitter restarts into its update mode; its wait has its own time-out.
        drop();
        stepClock.store(nowMs32());
        stage.store(AwaitTransmitterRestart);
        return resetPauseMs;
    }
    stage.store(WriteRadioImage);
    postProgress(0.0);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::awaitTransmitterStep()
{
    if (isUnitListedWithSerial())
    {
        hold();
        stage.store(WriteRadioImage);
    }
    return slicePauseMs;
}

int WirelessFirmwareUpdater::awaitLoaderStep()
{
    if (sendLoaderCommand('F', nullptr, 0) && channel.loaderReply()[2] == 1)
        stage.store(WriteDspImage);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::imageStep(bool radio)
{
    const bool transmitter = currentRole.load() == Transmitter;
    const ImageKind kind = radio ? (transmitter ? RadioTx : RadioRx) : (transmitter ? DspTx : DspRx);
    OnImagesStart();

    std::vector<ImageSegment> segments;
    bool found = false;
    if (auto stream = openEntry(kind, found))
    {
        auto read = readImageSegments(*stream);
        // A damaged image would flash with holes: refused before anything is erased.
        if (!read)
        {
            countImageFailure(radio, UpdateFailure::imageDamaged);
            return slicePauseMs;
        }
        segments = std::move(read.segments);
    }
    else if (found)
    {
        countImageFailure(radio, UpdateFailure::imageDamaged);
        return slicePauseMs;
    }

    if (radio && NeedsRadioPrepare())
        sendWirelessUpdateCommand('h', unit.load(), radioPrepareTimeoutMs, devices, commandReply.data());

    bool needsWriting = false;
    for (auto& segment : segments)
    {
        bool matches = false;
        if (!VerifySegment(segment.pageStart, segment.bytes, matches, radio))
        {
            countImageFailure(radio, UpdateFailure::commandFailed);
            return slicePauseMs;
        }
        if (!matches)
        {
            needsWriting = true;
            break;
        }
    }

    if (needsWriting)
    {
        if (radio)
        {
            ImageSegment erase;
            if (!WriteSegment(erase, true, 0, true, 0))
            {
                countImageFailure(radio, UpdateFailure::writeFailed);
                return slicePauseMs;
            }
        }
        const double base = jobProgress;
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            auto& segment = segments[i];
            bool matches = false;
            if (!WriteSegment(segment, radio, radio ? 1 : 0, false, radio ? 0 : 1)
                || !VerifySegment(segment.pageStart, segment.bytes, matches, radio))
            {
                countImageFailure(radio, UpdateFailure::writeFailed);
                return slicePauseMs;
            }
            // Rewriting a segment that does not take would go on for ever: it counts.
            if (!matches)
            {
                countImageFailure(radio, UpdateFailure::notVerified);
                return slicePauseMs;
            }
            postProgress(base + 0.25 * double(i + 1) / double(segments.size()));
        }
    }

    postProgress(radio ? 0.75 : 0.5);
    stage.store(radio ? TransferMainImage : WriteRadioImage);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::mainImageStep()
{
    if (!unitRecord())
    {
        countFailure(UpdateFailure::notListed);
        return slicePauseMs;
    }
    std::vector<std::uint8_t> image;
    const auto entry = readMainImage(currentRole.load() == Receiver ? MainRx : MainTx, image);
    if (entry != Entry::read)
    {
        countFailure(entry == Entry::absent ? UpdateFailure::imageIncomplete : UpdateFailure::imageDamaged);
        return slicePauseMs;
    }
    if (!OtaProgramFile(image))
    {
        countFailure(UpdateFailure::transferBroken);
        return slicePauseMs;
    }
    if (CommitImage())
        stage.store(ConfirmImage);
    else
        countFailure(UpdateFailure::commandFailed);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::confirmStep()
{
    if (!isUnitListedWithSerial())
        return slicePauseMs;
    if (PauseBeforeConfirm())
    {
        postProgress(-1.0);
        napWhileListed(confirmPauseMs);
    }
    if (ConfirmImageCommand() && RestartDevice())
        stage.store(AwaitRestart);
    else
        failRun(Failed, UpdateFailure::commandFailed);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::awaitRestartStep()
{
    if (isUnitListedWithSerial())
        stage.store(Succeeded);
    return slicePauseMs;
}

int WirelessFirmwareUpdater::passEndStep()
{
    // First the reset, then (after the pause that lets the unit restart) the
    // next pass or the end of the job.
    if (!passResetSent)
    {
        ResetFromNormalMode();
        drop();
        stepClock.store(nowMs32() + static_cast<std::uint32_t>(extraPauseMs));
        passResetSent = true;
        return passEndPauseMs;
    }
    passResetSent = false;
    const int ended = stage.load();
    stage.store(Idle);
    // A failed first pass leaves the legacy images half done: the main
    // firmware must not follow on top of them.
    if (ended == Succeeded && HasSecondPass())
    {
        hold();
        if (sendWirelessUpdateCommand('a', unit.load(), commandTimeoutMs, devices, commandReply.data())
            && !sendWirelessUpdateCommand('b', unit.load(), commandTimeoutMs, devices, commandReply.data()))
        {
            napWhileListed(passEndPauseMs);
            sendWirelessUpdateCommand('b', unit.load(), commandTimeoutMs, devices, commandReply.data());
        }
        resetPending.store(true);
        stage.store(AwaitDevice);
        retries.store(0);
        OnPassFinished(true);
        return slicePauseMs;
    }
    OnPassFinished(false);
    endJob(publicStateOf(ended));
    return slicePauseMs;
}

void WirelessFirmwareUpdater::endJob(State result)
{
    drop();
    endRun(result, [this] {
        clearSerial();
        retries.store(0);
    });
}

// --- updater thread: the job helpers ----------------------------------------

void WirelessFirmwareUpdater::countFailure(UpdateFailure why)
{
    noteFailure(why);
    if (retries.fetch_add(1) >= retriesAllowed)
    {
        stage.store(Failed);
        return;
    }
    ResetFromNormalMode();
    drop();
    resetPending.store(true);
    stage.store(AwaitDevice);
}

void WirelessFirmwareUpdater::countImageFailure(bool radio, UpdateFailure why)
{
    noteFailure(why);
    if (retries.fetch_add(1) >= retriesAllowed)
        stage.store(Failed);
    else
        stage.store(radio ? OpenSession : WriteDspImage);
}

bool WirelessFirmwareUpdater::StartFirmwareUpdate()
{
    const Role r = currentRole.load();
    const juce::String label = r == Receiver ? "RX" : r == Transmitter ? "TX" : "Device";
    post([this, label] { message.set(label); });

    const int id = unit.load();
    if (NeedsPrepareCommand() && !sendWirelessUpdateCommand('S', id, commandTimeoutMs, devices, commandReply.data()))
        return false;
    if (!sendWirelessUpdateCommandWithValue('O', OpenCarriesFlag() ? 1 : 0, id, openTimeoutMs, devices,
                                            commandReply.data()))
        return false;
    // Bytes past the unit's reply read as zero: the transfer starts over.
    imageOffset = be32(commandReply.data() + 2);
    return true;
}

void WirelessFirmwareUpdater::ResetFromNormalMode()
{
    if (!heldDevice)
        hold();
    const int id = unit.load();
    bool written = false;
    {
        HidDeviceHandle local(devices, id);
        std::array<std::uint8_t, commandBytes> payload {};
        payload[0] = 'R';
        HidRequestLock lock(devices, id);
        written = devices.Write(id, updateReport, payload.data(), static_cast<std::uint16_t>(payload.size()));
        if (written)
            devices.SetDeviceFlag(id);
    }
    if (!written)
        return;
    postProgress(-1.0);
    drop();
    restartStepClockAfter(restartSettleMs);
}

bool WirelessFirmwareUpdater::CommitImage()
{
    if (!heldDevice)
        hold();
    const int id = unit.load();
    const auto record = devices.GetDeviceInfo(id);
    if (!record)
        return false;
    if (!sendWirelessUpdateCommand('Z', id, 0, devices, commandReply.data()))
        return false;
    // The first generation comes back as its successor product.
    if (record->productId == 30 || record->productId == 31)
        followUnit(HidDevices::MakeDeviceId(record->vendorId, record->productId == 30 ? 45 : 46, targetSerial()));
    drop();
    restartStepClockAfter(commitSettleMs);
    return true;
}

bool WirelessFirmwareUpdater::ConfirmImageCommand()
{
    hold();
    const auto record = unitRecord();
    if (!record)
        return true;
    if (record->productId == corvidTransmitter || record->productId == corvidReceiver)
        return true;
    return sendWirelessUpdateCommand('7', unit.load(), commandTimeoutMs, devices, commandReply.data());
}

bool WirelessFirmwareUpdater::RestartDevice()
{
    if (!sendWirelessUpdateCommand('Y', unit.load(), 0, devices, commandReply.data()))
        return false;
    drop();
    restartStepClockAfter(restartSettleMs);
    return true;
}

void WirelessFirmwareUpdater::UploadLoader()
{
    const auto failed = [this](UpdateFailure why) {
        noteFailure(why);
        if (retries.fetch_add(1) >= retriesAllowed)
            stage.store(Failed);
    };
    // Both programs or nothing: a unit started on its loader path would
    // wait for a program that never comes.
    std::unique_ptr<juce::InputStream> stub = firmwareData.OpenBuiltInImage(wirelessStartStubName);
    std::unique_ptr<juce::InputStream> loader = firmwareData.OpenBuiltInImage(wirelessDspFlashLoaderName);
    if (!stub || !loader)
    {
        failed(UpdateFailure::noLoader);
        return;
    }
    const std::uint8_t start = 'S';
    if (!sendLoaderCommand('U', &start, 1) || !sendLoaderBlob(stub, devices, unit.load()))
    {
        failed(UpdateFailure::commandFailed);
        return;
    }
    postProgress(0.125);
    if (!sendLoaderBlob(loader, devices, unit.load()))
    {
        failed(UpdateFailure::commandFailed);
        return;
    }
    postProgress(0.25);
    stepClock.store(nowMs32());
    stage.store(AwaitLoader);
}

bool WirelessFirmwareUpdater::OtaProgramFile(const std::vector<std::uint8_t>& image)
{
    const int id = unit.load();
    const auto total = static_cast<std::int64_t>(image.size());
    const auto chunk = static_cast<std::int64_t>(mainChunkBytes);
    const std::int64_t n = (total + chunk - 1) / chunk;
    // A unit that asks for the same chunks again and again gets each about twice.
    const std::int64_t maxChunks = 2 * n;
    const double base = jobProgress;
    std::array<std::uint8_t, mainChunkBytes> buffer {};
    std::int64_t offset = imageOffset;

    for (std::int64_t sent = 0;;)
    {
        if (offset > total)
            return false;
        if (total - offset < chunk)
        {
            postProgress(1.0);
            return true;
        }
        if (sent >= maxChunks)
            return false;
        std::copy_n(image.begin() + offset, mainChunkBytes, buffer.begin());

        enum class Answer
        {
            none,
            offset,
            finished,
        } answer = Answer::none;
        std::array<std::uint8_t, chunkAnswerBytes> report {};
        {
            HidRequestLock lock(devices, id);
            if (!devices.Write(id, mainImageReport, buffer.data(), static_cast<std::uint16_t>(buffer.size())))
                return false;
            Clock& c = clock();
            const std::int64_t begin = c.nowMs();
            while (c.nowMs() - begin < chunkAnswerMs)
            {
                report.fill(0);
                if (devices.Read(id, report.data(), static_cast<std::uint8_t>(report.size())))
                {
                    if (report[0] == 'S')
                        answer = Answer::finished;
                    else if (report[0] == 'A' || report[0] == 'C')
                        answer = Answer::offset;
                    break;
                }
                if (!devices.Contains(id))
                    break;
                c.sleepMs(1);
            }
        }
        ++sent;
        postProgress(std::clamp(base + 0.25 * double(sent) / double(n), 0.0, 1.0));
        if (answer == Answer::finished)
            return report[1] == 'D' || report[1] == 'O' || report[1] == 'R';
        if (answer != Answer::offset)
            return false;
        imageOffset = be32(report.data() + 2);
        offset = imageOffset;
    }
}

bool WirelessFirmwareUpdater::sendLoaderCommand(std::uint8_t command, const std::uint8_t* data, int len)
{
    return channel.sendLoaderCommand(command, data, len);
}

bool WirelessFirmwareUpdater::VerifySegment(std::uint32_t address, std::vector<std::uint8_t>& bytes, bool& matches,
                                            bool radio)
{
    return channel.VerifySegment(address, bytes, matches, radio);
}

bool WirelessFirmwareUpdater::WriteSegment(ImageSegment& segment, bool radio, std::uint8_t flag1, bool eraseOnly,
                                           std::uint8_t flag3)
{
    return channel.WriteSegment(segment, radio, flag1, eraseOnly, flag3);
}

// --- the archive ------------------------------------------------------------

std::unique_ptr<juce::InputStream> WirelessFirmwareUpdater::OpenImageStream(ImageKind kind)
{
    bool found = false;
    return openEntry(kind, found);
}

std::unique_ptr<juce::InputStream> WirelessFirmwareUpdater::openEntry(ImageKind kind, bool& found,
                                                                      std::int64_t* declaredBytes)
{
    found = false;
    juce::StringArray fragments;
    switch (kind)
    {
        case RadioRx: fragments = RadioImageNamesRx(); break;
        case RadioTx: fragments = RadioImageNamesTx(); break;
        case MainRx: fragments = MainImageNamesRx(); break;
        case MainTx: fragments = MainImageNamesTx(); break;
        case DspRx: fragments = DspImageNamesRx(); break;
        case DspTx: fragments = DspImageNamesTx(); break;
    }
    // No fragment names no entry: the archive's first file would be taken
    // as this image whatever it holds.
    if (fragments.isEmpty())
        return nullptr;
    auto zip = GetArchive();
    if (!zip)
        return nullptr;
    for (int i = 0; i < zip->getNumEntries(); ++i)
    {
        const auto* entry = zip->getEntry(i);
        if (entry == nullptr)
            continue;
        // Names are only compared, never used as paths.
        const bool matches = std::all_of(fragments.begin(), fragments.end(),
                                         [&](const juce::String& f) { return entry->filename.contains(f); });
        if (!matches)
            continue;
        found = true;
        if (declaredBytes != nullptr)
            *declaredBytes = entry->uncompressedSize;
        std::unique_ptr<juce::InputStream> inner(zip->createStreamForEntry(i));
        if (!inner)
            return nullptr;
        return std::make_unique<ArchiveEntryStream>(std::move(zip), std::move(inner));
    }
    return nullptr;
}

WirelessFirmwareUpdater::Entry WirelessFirmwareUpdater::readMainImage(ImageKind kind, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    bool found = false;
    std::int64_t declared = -1;
    auto stream = openEntry(kind, found, &declared);
    if (!found)
        return Entry::absent;
    if (!stream || declared < 0 || declared > maxEntryBytes)
        return Entry::refused;
    try
    {
        std::vector<std::uint8_t> buffer(64 * 1024);
        for (;;)
        {
            const int n = stream->read(buffer.data(), static_cast<int>(buffer.size()));
            if (n <= 0)
                break;
            // Counted as inflated: the sizes in the archive are only claims.
            if (static_cast<std::int64_t>(bytes.size()) + n > maxEntryBytes)
                return Entry::refused;
            bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
        }
    }
    catch (const std::exception&)
    {
        return Entry::refused;
    }
    // A damaged entry ends early: it would be sent cut.
    if (static_cast<std::int64_t>(bytes.size()) != declared)
        return Entry::refused;
    return Entry::read;
}

// --- updater thread: small helpers ------------------------------------------

void WirelessFirmwareUpdater::napWhileListed(int ms)
{
    Clock& c = clock();
    const std::int64_t begin = c.nowMs();
    while (devices.Contains(unit.load()))
    {
        const std::int64_t left = ms - (c.nowMs() - begin);
        if (left <= 0)
            return;
        c.sleepMs(static_cast<int>(std::min<std::int64_t>(left, 50)));
    }
}

bool WirelessFirmwareUpdater::isUnitListedWithSerial() const
{
    const auto record = unitRecord();
    return record && record->serialNumber == targetSerial();
}

void WirelessFirmwareUpdater::hold()
{
    heldDevice = std::make_unique<HidDeviceHandle>(devices, unit.load());
}

void WirelessFirmwareUpdater::drop()
{
    heldDevice.reset();
}

void WirelessFirmwareUpdater::postProgress(double value)
{
    jobProgress = value;
    post([this, value] { progress.set(value); });
}

void WirelessFirmwareUpdater::followUnit(int id)
{
    unit.store(id);
    channel.setTarget(id);
    post([this, id] {
        // Unnotified: a change of target would clear the serial the job follows.
        const bool changingBlocked = targetId.changing.blocked();
        const bool changedBlocked = targetId.changed.blocked();
        targetId.changing.block();
        targetId.changed.block();
        targetId.set(id);
        if (!changingBlocked)
            targetId.changing.unblock();
        if (!changedBlocked)
            targetId.changed.unblock();
    });
}
