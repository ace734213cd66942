#include "update/updaters/Mixara2FirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "engine/UsbMassStorage.h"
#include "platform/storage/BlockDevices.h"
#include "platform/storage/Md5.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/UsbRegistry.h"
#include "platform/storage/VolumeEjector.h"
#include "platform/system/WriteAll.h"
#include "update/firmware/FirmwareDataOTA.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t copyChunkBytes = 4096;
constexpr std::size_t writeBufferBytes = 16384;
// An MD5 file holds a digest and perhaps blanks: far below this.
constexpr std::uint64_t maxMd5FileBytes = 4096;
constexpr std::size_t firstVersionByte = 3;
constexpr std::size_t lastVersionByte = 10;

// A new file of the name in the folder: whatever stood there before (a file
// or a link, never what a link points to) is removed first; a folder of the
// name refuses the copy.
storage::UniqueFd createFresh(int folder, const std::string& name)
{
    struct stat st = {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (S_ISDIR(st.st_mode))
            return {};
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
            return {};
    }
    return storage::UniqueFd(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644));
}

// Synced and closed: only then has the volume taken the bytes.
bool syncAndClose(storage::UniqueFd file)
{
    if (::fsync(file.get()) != 0)
        return false;
    return ::close(file.release()) == 0;
}

UpdateFailure copyMd5File(const storage::PrivateFolder& cache, int volume, const ConsoleUpdateCopy& copy)
{
    if (copy.progress)
        copy.progress(0.0);
    const auto source = cache.openOwnFile(copy.md5Name);
    if (!source)
        return UpdateFailure::cacheUnusable;
    const auto text = storage::readSmallFile(source.get(), maxMd5FileBytes);
    if (!text)
        return UpdateFailure::cacheUnusable;
    // The console checks the archive against this file: it must name the
    // digest the download verified, whatever the cache holds now.
    if (md5FileDigest(*text) != copy.expectedDigest)
        return UpdateFailure::checksum;
    auto out = createFresh(volume, copy.md5Name);
    if (!out || !platform::writeAll(out.get(), text->data(), text->size()) || !syncAndClose(std::move(out)))
        return UpdateFailure::copyFailed;
    if (copy.progress && !text->empty())
        copy.progress(1.0);
    return UpdateFailure::none;
}

UpdateFailure copyArchive(const storage::PrivateFolder& cache, int volume, const ConsoleUpdateCopy& copy)
{
    if (copy.progress)
        copy.progress(0.0);
    const auto source = cache.openOwnFile(copy.archiveName);
    if (!source)
        return UpdateFailure::cacheUnusable;
    const auto size = storage::regularFileSize(source.get());
    if (!size)
        return UpdateFailure::cacheUnusable;
    auto out = createFresh(volume, copy.archiveName);
    if (!out)
        return UpdateFailure::copyFailed;

    // The bytes are hashed as they go to the volume: a cache file changed
    // since the download's check gives another digest.
    crypto::Md5Hasher hasher;
    std::vector<std::uint8_t> buffer(writeBufferBytes);
    std::size_t filled = 0;
    const std::uint64_t chunks = (*size + copyChunkBytes - 1) / copyChunkBytes;
    std::uint64_t done = 0;
    UpdateFailure why = UpdateFailure::none;
    for (;;)
    {
        const ssize_t n = ::read(source.get(), buffer.data() + filled, copyChunkBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n < 0)
                why = UpdateFailure::cacheUnusable;
            break;
        }
        if (!hasher.update(buffer.data() + filled, static_cast<std::size_t>(n)))
        {
            why = UpdateFailure::checksum;
            break;
        }
        filled += static_cast<std::size_t>(n);
        if (filled + copyChunkBytes > buffer.size())
        {
            if (!platform::writeAll(out.get(), buffer.data(), filled))
            {
                why = UpdateFailure::copyFailed;
                break;
            }
            filled = 0;
        }
        ++done;
        if (copy.progress && chunks > 0)
            copy.progress(std::min(1.0, double(done) / double(chunks)));
    }
    if (why == UpdateFailure::none && filled > 0 && !platform::writeAll(out.get(), buffer.data(), filled))
        why = UpdateFailure::copyFailed;
    if (why == UpdateFailure::none && !syncAndClose(std::move(out)))
        why = UpdateFailure::copyFailed;
    const auto digest = hasher.finish();
    if (why == UpdateFailure::none && (!digest || crypto::toHex(*digest) != copy.expectedDigest))
        why = UpdateFailure::checksum;
    if (why != UpdateFailure::none)
    {
        // No archive the check refused stays where the console looks for one.
        out.reset();
        ::unlinkat(volume, copy.archiveName.c_str(), 0);
    }
    return why;
}

} // namespace

namespace {

UpdateFailure copyBoth(const ConsoleUpdateCopy& copy)
{
    if (copy.expectedDigest.empty())
        return UpdateFailure::noImage; // nothing verified to copy
    if (copy.volumeFolder.empty())
        return UpdateFailure::noVolume;
    const auto stillThere = [&] { return !copy.volumeStillThere || copy.volumeStillThere(); };
    const auto cache = storage::PrivateFolder::open(copy.cacheFolder);
    if (!cache)
        return UpdateFailure::cacheUnusable;
    const storage::UniqueFd volume(::open(copy.volumeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!volume || !stillThere())
        return UpdateFailure::volumeGone;
    if (const auto why = copyMd5File(*cache, volume.get(), copy); why != UpdateFailure::none)
        return why;
    if (!stillThere())
        return UpdateFailure::volumeGone;
    if (const auto why = copyArchive(*cache, volume.get(), copy); why != UpdateFailure::none)
        return why;
    return stillThere() ? UpdateFailure::none : UpdateFailure::volumeGone;
}

} // namespace

bool copyConsoleUpdateFiles(const ConsoleUpdateCopy& copy, UpdateFailure* why)
{
    const auto failure = copyBoth(copy);
    if (why != nullptr)
        *why = failure;
    return failure == UpdateFailure::none;
}

// --- the updater --------------------------------------------------------------

Mixara2FirmwareUpdater::Mixara2FirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data,
                                               ConsoleStorageServices storage)
    : DeviceFirmwareUpdater(hid, t, data),
      ownMounts(storage.mounts != nullptr ? nullptr : std::make_unique<storage::ProcMountTable>()),
      ownBlocks(storage.blocks != nullptr ? nullptr : std::make_unique<storage::SysfsBlockDeviceMap>()),
      ownRegistry(storage.registry != nullptr ? nullptr : std::make_unique<usb::SysfsRegistry>()),
      mounts(storage.mounts != nullptr ? *storage.mounts : *ownMounts),
      blocks(storage.blocks != nullptr ? *storage.blocks : *ownBlocks),
      registry(storage.registry != nullptr ? *storage.registry : *ownRegistry),
      ownEjector(storage.ejector != nullptr
                     ? nullptr
                     : std::make_unique<storage::SpawnVolumeEjector>(mounts, blocks, hid.clock())),
      ejector(storage.ejector != nullptr ? *storage.ejector : *ownEjector),
      stageClock(nowMs32())
{
    deviceAddedLink = devices.deviceAdded.connect([this](int id) { OnDeviceAdded(id); });
    targetId.changed.connect(&Mixara2FirmwareUpdater::OnTargetChanged, this);
    paused.changed.connect(&Mixara2FirmwareUpdater::OnPausedChanged, this);
    OnTargetChanged(targetId.get());
}

Mixara2FirmwareUpdater::~Mixara2FirmwareUpdater()
{
    stopRuns();
    closeHandle();
}

DeviceFirmwareUpdater::State Mixara2FirmwareUpdater::publicStateOf(int s) const
{
    switch (s)
    {
        case Downloading: return FirmwareUpdater::Downloading;
        case Connect:
        case AwaitNormalMode:
        case RequestMassStorage:
        case AwaitVolume:
        case Reopen:
        case CopyFiles: return Updating;
        case AwaitDisconnect:
        case AwaitReconnect: return Installing;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
        default: return FirmwareUpdater::Idle;
    }
}

// --- message thread ---------------------------------------------------------

void Mixara2FirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool present = devices.GetDeviceInfo(targetId.get()).has_value();
    stageClock.store(nowMs32());
    progress.set(0.0);
    const Stage first = present ? Connect : Failed;
    if (present)
        stage.store(first);
    else
        failRun(Failed, UpdateFailure::notListed);
    registerRun();
    started(publicStateOf(first));
}

void Mixara2FirmwareUpdater::PrepareFirmware(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = devices.GetDeviceInfo(deviceId);
    if (!record)
        return;
    auto next = chosenImage(deviceId);
    // Only the downloader's archive was checked; no other image has a digest
    // the copies could be held against.
    auto checked = flashMode.get() == fromDownloader ? firmwareData.VerifiedArchiveDigest(record) : std::string();
    const bool obtained = next != nullptr;
    {
        std::lock_guard<std::mutex> lock(imageMutex);
        image = std::move(next);
        digest = std::move(checked);
    }
    if (obtained)
        imageReady();
}

UpdateFailure Mixara2FirmwareUpdater::imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& data)
{
    const bool fetched = !data.TakesBuiltInImage(device.productId) && data.OffersServerImage(device);
    return fetched ? UpdateFailure::none : UpdateFailure::noImage;
}

void Mixara2FirmwareUpdater::SetRetryFlag()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    retry.store(true);
}

void Mixara2FirmwareUpdater::OnTargetChanged(int deviceId)
{
    setVolume({});
    closeHandle();
    if (!captureTarget(deviceId))
        return;
    std::lock_guard<std::mutex> lock(handleMutex);
    handle = std::make_unique<HidDeviceHandle>(devices, deviceId);
}

void Mixara2FirmwareUpdater::OnDeviceAdded(int deviceId)
{
    if (stage.load() == Idle)
        return;
    // The console comes back from its restart under a new id: the run
    // stays with it.
    const auto record = devices.GetDeviceInfo(deviceId);
    if (record && record->serialNumber == targetSerial())
        targetId.set(deviceId);
}

void Mixara2FirmwareUpdater::OnPausedChanged(bool value)
{
    if (!value)
        stageClock.store(nowMs32());
    pausedNow.store(value);
}

// --- updater thread ---------------------------------------------------------

int Mixara2FirmwareUpdater::useTimeSlice()
{
    if (pausedNow.load())
        return sliceMs;

    const int before = stage.load();
    const std::uint32_t limit = before == AwaitVolume ? volumeLimitMs : stageLimitMs;
    // A final stage is reported as it is, however late its slice comes.
    if (before >= Connect && before <= AwaitReconnect && nowMs32() - stageClock.load() >= limit)
        failRun(Failed, before == AwaitVolume                                   ? UpdateFailure::noVolume
                        : before == AwaitDisconnect || before == AwaitReconnect ? UpdateFailure::notBack
                                                                                : UpdateFailure::tookTooLong);

    const int s = stage.load();
    if (s >= AwaitNormalMode && s <= CopyFiles)
    {
        const State shown = publicStateOf(s);
        post([this, shown] { stateChanged(shown); });
    }

    switch (s)
    {
        case Connect:
        {
            replaceHandle();
            bool answered = QueryVersion();
            if (!answered)
            {
                clock().sleepMs(versionRetryPauseMs);
                answered = QueryVersion();
            }
            if (!answered)
                failRun(Failed, UpdateFailure::noAnswer);
            else
                stage.store(LocateVolume() ? AwaitVolume : AwaitNormalMode);
            break;
        }
        case AwaitNormalMode:
            if (HasNoVolume())
                stage.store(RequestMassStorage);
            break;
        case RequestMassStorage:
            replaceHandle();
            if (retry.exchange(false))
                SendCommand('R');
            if (SendCommand('M'))
            {
                stageClock.store(nowMs32());
                post([this] { progress.set(-1.0); });
                stage.store(AwaitVolume);
            }
            else
                failRun(Failed, UpdateFailure::refused);
            break;
        case AwaitVolume:
            if (LocateVolume())
                stage.store(Reopen);
            break;
        case Reopen:
            replaceHandle();
            stage.store(CopyFiles);
            break;
        case CopyFiles:
            if (const auto why = copyAndInstall(); why == UpdateFailure::none)
            {
                post([this] { progress.set(-1.0); });
                copyTimeMs = std::int64_t(nowMs32() - stageClock.load());
                // Nothing more is asked of the departing console.
                closeHandle();
                stage.store(AwaitDisconnect);
                post([this] { progress.set(0.5); });
            }
            else
                failRun(Failed, why);
            break;
        case AwaitDisconnect:
        case AwaitReconnect:
        {
            post([this] { stateChanged(Installing); });
            const double sinceInstall = double(std::int64_t(nowMs32() - stageClock.load()) - copyTimeMs);
            // The console tells nothing of its install: the bar follows the
            // time an install usually takes and waits at its end for the
            // console to return.
            const double shown = std::clamp(0.5 + 0.5 * sinceInstall / installMs, 0.5, 1.0);
            post([this, shown] { progress.set(shown); });
            if (s == AwaitDisconnect)
            {
                if (!devices.Contains(target()))
                    stage.store(AwaitReconnect);
            }
            else if (HasNoVolume())
                stage.store(Succeeded);
            break;
        }
        case Failed:
        case Succeeded: finish(Stage(s)); break;
        default: break;
    }
    return sliceMs;
}

void Mixara2FirmwareUpdater::finish(Stage final)
{
    const State result = publicStateOf(final);
    stageClock.store(nowMs32());
    closeHandle();
    endRun(result, [this] {
        setVolume({});
        clearSerial();
    });
}

std::optional<std::size_t> Mixara2FirmwareUpdater::awaitReport(int id, int timeoutMs)
{
    Clock& c = clock();
    const std::int64_t start = c.nowMs();
    for (;;)
    {
        if (static_cast<std::uint32_t>(c.nowMs() - start) >= static_cast<std::uint32_t>(timeoutMs))
            return std::nullopt;
        reply.fill(0);
        std::uint8_t reportId = 0;
        std::size_t length = 0;
        if (devices.Read(id, reportId, reply.data(), reply.size(), &length))
        {
            // Only the command report answers; the console's state chunks
            // may still be on their way.
            if (reportId == commandReport)
                return std::min(length, reply.size());
            continue;
        }
        if (!devices.Contains(id))
            return std::nullopt;
        c.sleepMs(1);
    }
}

bool Mixara2FirmwareUpdater::carriesVersion(std::size_t length) const
{
    if (length < 1 || reply[0] != 'A')
        return false;
    // Bytes past the reply's own end are no version.
    const std::size_t end = std::min(length, lastVersionByte + 1);
    for (std::size_t i = firstVersionByte; i < end; ++i)
        if (reply[i] != 0)
            return true;
    return false;
}

bool Mixara2FirmwareUpdater::QueryVersion()
{
    const int id = target();
    if (!devices.Contains(id))
        return false;
    std::array<std::uint8_t, commandLength> payload {};
    payload[0] = 'V';
    std::optional<std::size_t> length;
    {
        HidRequestLock lock(devices, id);
        if (!devices.Write(id, commandReport, payload.data(), std::uint16_t(payload.size())))
            return false;
        length = awaitReport(id, replyTimeoutMs);
    }
    if (!length)
        return false;
    if (carriesVersion(*length))
        return true;
    // A console still starting answers before it knows its version.
    for (int i = 0; i < versionWaits; ++i)
    {
        length = awaitReport(id, versionWaitMs);
        if (length && carriesVersion(*length))
            return true;
    }
    return false;
}

bool Mixara2FirmwareUpdater::SendCommand(std::uint8_t command)
{
    const int id = target();
    if (!devices.Contains(id))
        return false;
    std::array<std::uint8_t, commandLength> payload {};
    payload[0] = command;
    HidRequestLock lock(devices, id);
    if (!devices.Write(id, commandReport, payload.data(), std::uint16_t(payload.size())))
        return false;
    // A console busy switching often answers nothing: that is no refusal.
    const auto length = awaitReport(id, replyTimeoutMs);
    return !length || (*length >= 1 && reply[0] == 'A');
}

std::optional<std::string> Mixara2FirmwareUpdater::consoleSerial() const
{
    const auto record = devices.GetDeviceInfo(target());
    auto serial = targetSerial();
    if (!record || record->serialNumber != serial)
        return std::nullopt;
    return serial;
}

bool Mixara2FirmwareUpdater::LocateVolume()
{
    const auto serial = consoleSerial();
    if (!serial)
        return false;
    auto found = searchVolume(*serial);
    const bool any = !found.mountPoint.empty();
    setVolume(std::move(found));
    return any;
}

bool Mixara2FirmwareUpdater::HasNoVolume()
{
    const auto serial = consoleSerial();
    return serial && searchVolume(*serial).mountPoint.empty();
}

std::string Mixara2FirmwareUpdater::findConsoleVolume(int deviceId) const
{
    const auto record = devices.GetDeviceInfo(deviceId);
    return record ? searchVolume(record->serialNumber).mountPoint : std::string();
}

Mixara2FirmwareUpdater::Volume Mixara2FirmwareUpdater::searchVolume(const std::string& serial) const
{
    const auto entries = mounts.list();
    if (!entries)
        return {};
    for (const auto& entry : *entries)
    {
        // A mount hidden by a later one at the same point cannot be written to.
        const auto visible = storage::findMount(*entries, entry.mountPoint);
        if (!visible || *visible != entry)
            continue;
        if (!findUsbMassStorageVolume(serial, entry.source, devices.recognisedProducts(), registry, blocks))
            continue;
        bool named = entry.mountPoint.find(volumeName) != std::string::npos;
        if (!named)
        {
            // The system reports no label for a volume labelled "NO NAME",
            // and the desktop mounts it under its serial.
            const auto fat = blocks.fatVolume(entry.source);
            named = fat && (fat->label == volumeName || fat->label.empty());
        }
        if (named)
            return { entry.mountPoint, entry.source };
    }
    return {};
}

bool Mixara2FirmwareUpdater::stillMounted(const Volume& v, const std::string& serial) const
{
    if (v.mountPoint.empty())
        return false;
    const auto record = devices.GetDeviceInfo(target());
    if (!record || record->serialNumber != serial)
        return false;
    const auto entries = mounts.list();
    if (!entries)
        return false;
    const auto visible = storage::findMount(*entries, v.mountPoint);
    return visible && visible->source == v.source
           && findUsbMassStorageVolume(serial, v.source, devices.recognisedProducts(), registry, blocks);
}

UpdateFailure Mixara2FirmwareUpdater::copyAndInstall()
{
    const Volume v = currentVolume();
    const std::string serial = targetSerial();
    const std::string expected = verifiedDigest();
    if (v.mountPoint.empty())
        return UpdateFailure::volumeGone;
    if (serial.empty())
        return UpdateFailure::notListed;
    if (expected.empty())
        return UpdateFailure::noImage; // no archive checked for this console
    const juce::File archive = firmwareData.CachedArchiveFile();
    const juce::File md5 = firmwareData.CachedMd5File();
    if (archive == juce::File() || md5 == juce::File() || archive.getParentDirectory() != md5.getParentDirectory())
        return UpdateFailure::cacheUnusable;

    ConsoleUpdateCopy copy;
    copy.cacheFolder = archive.getParentDirectory().getFullPathName().toStdString();
    copy.volumeFolder = v.mountPoint;
    copy.md5Name = md5.getFileName().toStdString();
    copy.archiveName = archive.getFileName().toStdString();
    copy.expectedDigest = expected;
    copy.progress = [this](double value) { postProgress(value); };
    copy.volumeStillThere = [&] { return stillMounted(v, serial); };
    UpdateFailure why = UpdateFailure::none;
    if (!copyConsoleUpdateFiles(copy, &why))
        return why;

    ejector.flush();
    clock().sleepMs(ejectPauseMs);
    // Only the mount the search found is ejected, and only while it is
    // still the console's.
    if (!stillMounted(v, serial))
        return UpdateFailure::volumeGone;
    if (!ejectVolume(v.mountPoint, ejector))
        return UpdateFailure::ejectFailed;
    return SendCommand('U') ? UpdateFailure::none : UpdateFailure::refused;
}

void Mixara2FirmwareUpdater::replaceHandle()
{
    std::lock_guard<std::mutex> lock(handleMutex);
    handle.reset();
    handle = std::make_unique<HidDeviceHandle>(devices, target());
}

void Mixara2FirmwareUpdater::closeHandle()
{
    std::lock_guard<std::mutex> lock(handleMutex);
    handle.reset();
}

void Mixara2FirmwareUpdater::postProgress(double value)
{
    // A large archive is thousands of chunks: one post at a time carries
    // the newest share.
    latestProgress.store(value);
    if (progressPending.exchange(true))
        return;
    post([this] {
        progressPending.store(false);
        progress.set(latestProgress.load());
    });
}

Mixara2FirmwareUpdater::Volume Mixara2FirmwareUpdater::currentVolume() const
{
    std::lock_guard<std::mutex> lock(volumeMutex);
    return volume;
}

void Mixara2FirmwareUpdater::setVolume(Volume v)
{
    std::lock_guard<std::mutex> lock(volumeMutex);
    volume = std::move(v);
}

std::string Mixara2FirmwareUpdater::verifiedDigest() const
{
    std::lock_guard<std::mutex> lock(imageMutex);
    return digest;
}
