#include "update/firmware/FirmwareDataOTA.h"

#include "common/Clock.h"
#include "common/SleepingTimeSliceThread.h"
#include "common/ThreadChecks.h"
#include "engine/KnownUsbDevices.h"
#include "platform/net/HttpsDownloadTask.h"
#include "platform/net/HttpsFetcher.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/FileDescriptorInputStream.h"
#include "platform/storage/Md5.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/system/MessageThreadPoster.h"
#include "update/firmware/FirmwareImages.h"
#include "update/manifest/UpdateConstants.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>

#include <unistd.h>

namespace {

constexpr const char* md5FileName = "archive.md5";
constexpr const char* archiveFileName = "archive.tar.gz";
constexpr int sliceMs = 500;
// An MD5 file holds a digest and perhaps a file name: far below this.
constexpr std::uint64_t maxMd5FileBytes = 4096;

// The consoles whose entries sit at a manifest's top level.
bool readsTopLevel(std::uint16_t productId)
{
    const auto model = consoleModelOf(productId);
    return model == ConsoleModel::flagship || model == ConsoleModel::compact;
}

ManifestValue productEntry(const Manifest& manifest, std::uint16_t productId)
{
    const auto channel = releaseChannelOf(productId);
    if (readsTopLevel(productId))
        return manifest[channel];
    const auto name = manifestNameOf(productId);
    if (name.empty())
        return {};
    return manifest[name][channel];
}

std::string address(const juce::String& hostAndPath)
{
    return hostAndPath.isEmpty() ? std::string() : updateScheme + hostAndPath.toStdString();
}

bool matches(int fd, const std::string& expected)
{
    const auto digest = crypto::md5Descriptor(fd);
    return digest && crypto::toHex(*digest) == expected;
}

} // namespace

std::string md5FileDigest(std::string_view text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::string digest(text);
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return digest;
}

// One run's files and transfer, on the downloader thread.
class FirmwareDataOTA::Run
{
public:
    Run(std::uint64_t generation, Addresses addresses) : generation(generation), addresses(std::move(addresses)) {}

    // Stops a transfer still running and removes its unfinished file.
    ~Run() { dropTransfer(); }

    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // A transfer of url into a fresh temporary file, renamed to target only
    // once it has ended with status 200.
    bool startTransfer(HttpsFetcher& fetcher, const std::string& url, std::string target, std::uint64_t maxBytes)
    {
        dropTransfer();
        if (!folder || url.empty())
            return false;
        transferFile = folder->createTemporary(transferName);
        if (!transferFile)
            return false;
        transferTarget = std::move(target);
        HttpsDownloadLimits limits;
        limits.maxBytes = maxBytes;
        limits.totalTimeoutMs = static_cast<int>(watchdogMs);
        try
        {
            task = std::make_unique<HttpsDownloadTask>(fetcher, url, transferFile.get(), limits);
        }
        catch (const std::exception&)
        {
            dropTransfer();
            return false;
        }
        return true;
    }

    // Once the transfer has ended: whether it brought the whole file, which
    // then stands under its name.
    bool completeTransfer()
    {
        const auto answer = task->result();
        task.reset();
        transferFile.reset();
        if (answer && answer->isOk() && folder->rename(transferName, transferTarget))
        {
            transferName.clear();
            return true;
        }
        dropTransfer();
        return false;
    }

    void dropTransfer()
    {
        task.reset(); // waits for the worker, which writes into transferFile
        transferFile.reset();
        if (folder && !transferName.empty())
            folder->remove(transferName);
        transferName.clear();
    }

    const std::uint64_t generation;
    const Addresses addresses;
    std::optional<storage::PrivateFolder> folder;
    std::string expected;      // the MD5 file's digest text
    storage::UniqueFd archive; // the archive, opened once
    bool archiveChecked = false;

    storage::UniqueFd transferFile;
    std::string transferName;
    std::string transferTarget;
    std::unique_ptr<HttpsDownloadTask> task;
};

FirmwareDataOTA::FirmwareDataOTA(bool allowed, Manifest devices, Manifest flagship, Manifest compact,
                                 FirmwareDataOTAOptions o)
    : options(std::move(o)),
      taken(std::make_shared<const Manifests>(
          Manifests { allowed, std::move(devices), std::move(flagship), std::move(compact) })),
      poster(std::make_unique<MessageThreadPoster>())
{
    if (options.fetcher != nullptr)
        fetcher = options.fetcher;
    else
    {
        ownFetcher = std::make_unique<LinuxHttpsFetcher>(LinuxHttpsFetcher::Options {}, clock());
        fetcher = ownFetcher.get();
    }

    // Only the path: the folder is opened (and made) by the run that needs it.
    if (!options.cacheFolder.empty())
        cacheFolderPath = options.cacheFolder;
    else if (const auto home = storage::userCacheHome(); !home.empty())
        cacheFolderPath = home + "/Kelm/Mixara App/firmware";

    watchdogStamp = clock().nowMs();
    downloadThread = std::make_unique<SleepingTimeSliceThread>("Firmware File Downloader");
    if (options.startThread)
        downloadThread->startThread();
}

FirmwareDataOTA::~FirmwareDataOTA()
{
    poster->cancel();
    downloadThread->removeTimeSliceClient(this); // waits for a slice under way
    run.reset();                                 // stops the transfer
    downloadThread.reset();
}

Clock& FirmwareDataOTA::clock() const
{
    return options.clock ? *options.clock : systemClock();
}

const FirmwareImageTable& FirmwareDataOTA::images() const
{
    return options.images ? *options.images : FirmwareImageTable::builtIn();
}

std::shared_ptr<const FirmwareDataOTA::Manifests> FirmwareDataOTA::manifests() const
{
    std::lock_guard<std::mutex> lock(manifestsMutex);
    return taken;
}

void FirmwareDataOTA::TakeManifests(bool allowed, Manifest devices, Manifest flagship, Manifest compact)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto next = std::make_shared<const Manifests>(
        Manifests { allowed, std::move(devices), std::move(flagship), std::move(compact) });
    std::lock_guard<std::mutex> lock(manifestsMutex);
    taken = std::move(next);
}

// --- queries ------------------------------------------------------------------

bool FirmwareDataOTA::IsEligibleForServerFirmware(std::uint16_t productId) const
{
    return hasOnlineFirmware(productId) && (isConsoleDevice(productId) || manifests()->allowNonConsoleDownloads);
}

juce::String FirmwareDataOTA::GetManifestName(std::uint16_t productId)
{
    return juce::String(std::string(manifestNameOf(productId)));
}

juce::String FirmwareDataOTA::GetReleaseChannelKey(std::uint16_t productId)
{
    return juce::String(std::string(releaseChannelOf(productId)));
}

VersionTriple FirmwareDataOTA::GetBuiltInVersion(std::uint16_t productId) const
{
    // Only an image that is there gives a version: else a preferred
    // built-in image would point at nothing.
    for (const auto& image : builtInImages())
        if (image.givesVersionTo(productId) && images().contains(image.resourceName))
            return image.version;
    return {};
}

std::unique_ptr<juce::MemoryInputStream> FirmwareDataOTA::GetBuiltInImage(std::uint16_t productId,
                                                                          bool useOlderImage) const
{
    for (const auto& image : builtInImages())
    {
        if (!image.serves(productId))
            continue;
        switch (image.role)
        {
            case ImageRole::only: return images().open(image.resourceName);
            case ImageRole::newer:
                if (!useOlderImage)
                    return images().open(image.resourceName);
                break;
            case ImageRole::older:
                if (useOlderImage)
                    return images().open(image.resourceName);
                break;
            case ImageRole::archive:
            case ImageRole::wireless: return useOlderImage ? nullptr : images().open(image.resourceName);
            case ImageRole::byName: break;
        }
    }
    return nullptr;
}

std::unique_ptr<juce::MemoryInputStream> FirmwareDataOTA::OpenBuiltInImage(const std::string& resourceName) const
{
    return images().open(resourceName);
}

bool FirmwareDataOTA::HasBuiltInImage(const std::string& resourceName) const
{
    return images().contains(resourceName);
}

bool FirmwareDataOTA::TakesBuiltInImage(std::uint16_t productId) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto preferred = preferBuiltIn.find(productId);
    return (preferred != preferBuiltIn.end() && preferred->second) || !IsEligibleForServerFirmware(productId);
}

bool FirmwareDataOTA::OffersServerImage(const HidDeviceInfo& device) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (HasDownloadedImageFor(device))
        return true;
    const auto files = addressesFor(device);
    return !files.md5Url.empty() && !files.archiveUrl.empty();
}

UpdateFailure FirmwareDataOTA::ImageProblem(const std::optional<HidDeviceInfo>& device) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!device)
        return UpdateFailure::notListed;
    if (TakesBuiltInImage(device->productId))
        return GetBuiltInImage(device->productId, false) != nullptr ? UpdateFailure::none : UpdateFailure::noImage;
    return OffersServerImage(*device) ? UpdateFailure::none : UpdateFailure::noImage;
}

UpdateFailure FirmwareDataOTA::DownloadFailure(const std::optional<HidDeviceInfo>& device) const
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (!device || lastFailure.productId != device->productId || lastFailure.serial != device->serialNumber)
        return UpdateFailure::none;
    return lastFailure.why;
}

VersionTriple FirmwareDataOTA::GetLatestFirmwareVersion(const std::optional<HidDeviceInfo>& device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!device)
        return {};
    const auto productId = device->productId;
    if (!IsEligibleForServerFirmware(productId))
        return GetBuiltInVersion(productId);

    const auto m = manifests();
    if (!m->devices.wasRead())
        return {};
    const auto* versionKey = isConsoleDevice(productId) ? FirmwareEntryKeys::osVersion
                                                        : FirmwareEntryKeys::updateVersion;
    const auto server = parseVersionTriple(productEntry(m->devices, productId)[versionKey].text().toStdString());

    const auto builtIn = GetBuiltInVersion(productId);
    const bool useBuiltIn = server < builtIn;
    preferBuiltIn[productId] = useBuiltIn;
    return useBuiltIn ? builtIn : server;
}

FirmwareDataOTA::Addresses FirmwareDataOTA::addressesFor(const HidDeviceInfo& device) const
{
    Addresses a;
    a.productId = device.productId;
    a.serial = device.serialNumber;
    // Without the devices manifest the server is taken as unreachable, for
    // every product.
    const auto m = manifests();
    if (m->devices.isEmpty())
        return a;

    const auto model = consoleModelOf(device.productId);
    const auto& manifest = model == ConsoleModel::flagship  ? m->console
                           : model == ConsoleModel::compact ? m->compactConsole
                                                            : m->devices;
    if (!manifest.wasRead())
        return a;
    const auto entry = productEntry(manifest, device.productId);
    const bool os = isConsoleDevice(device.productId);
    a.md5Url = address(entry[os ? FirmwareEntryKeys::osMd5 : FirmwareEntryKeys::firmwareMd5].text());
    a.archiveUrl = address(entry[os ? FirmwareEntryKeys::osUrl : FirmwareEntryKeys::firmwareUrl].text());
    return a;
}

// --- a run --------------------------------------------------------------------

void FirmwareDataOTA::PrepareForDevice(const std::optional<HidDeviceInfo>& device, bool skipDownload)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!device)
        return;
    if (TakesBuiltInImage(device->productId) || skipDownload)
    {
        NoDownloadNeeded();
        return;
    }

    auto addresses = addressesFor(*device);
    std::lock_guard<std::mutex> lock(runMutex);
    ++runGeneration;
    runAddresses = std::move(addresses);
    downloadedImage = {};
    verifiedDigest = {};
    lastFailure = {};
    watchdogStamp = clock().nowMs();
    currentState = FetchMd5;
    poster->post([this] { DownloadStarted(); });
    downloadThread->addTimeSliceClient(this);
}

std::unique_ptr<juce::InputStream> FirmwareDataOTA::TakeFirmwareImage(const std::optional<HidDeviceInfo>& device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!device)
        return nullptr;
    if (TakesBuiltInImage(device->productId))
        return GetBuiltInImage(device->productId, false);
    return TakeDownloadedImage(device);
}

bool FirmwareDataOTA::HasDownloadedImageFor(const std::optional<HidDeviceInfo>& device) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(runMutex);
    return device && downloadedImage.stream && downloadedImage.productId == device->productId
           && downloadedImage.serial == device->serialNumber;
}

std::unique_ptr<juce::InputStream> FirmwareDataOTA::TakeDownloadedImage(const std::optional<HidDeviceInfo>& device)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(runMutex);
    if (!device || !downloadedImage.stream || downloadedImage.productId != device->productId
        || downloadedImage.serial != device->serialNumber)
        return nullptr;
    return std::move(downloadedImage.stream);
}

juce::File FirmwareDataOTA::CachedArchiveFile() const
{
    const auto path = cacheFolderPath + "/" + archiveFileName;
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

juce::File FirmwareDataOTA::CachedMd5File() const
{
    const auto path = cacheFolderPath + "/" + md5FileName;
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

std::string FirmwareDataOTA::VerifiedArchiveDigest(const std::optional<HidDeviceInfo>& device) const
{
    std::lock_guard<std::mutex> lock(runMutex);
    if (!device || verifiedDigest.productId != device->productId || verifiedDigest.serial != device->serialNumber)
        return {};
    return verifiedDigest.digest;
}

// --- the machine (downloader thread) ------------------------------------------

int FirmwareDataOTA::useTimeSlice()
{
    State s;
    std::uint64_t generation;
    Addresses addresses;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        s = state();
        const bool running = s >= FetchMd5 && s <= Verify;
        if (running && clock().nowMs() - watchdogStamp >= watchdogMs)
        {
            currentState = s = Failed;
            failing = UpdateFailure::downloadTimedOut;
        }
        generation = runGeneration;
        if (s == FetchMd5)
            addresses = runAddresses;
    }
    if (s == Failed || s == Ready)
    {
        endRun(generation);
        return sliceMs;
    }
    if (s < FetchMd5 || s > Verify)
        return sliceMs;
    if (s != FetchMd5 && (!run || run->generation != generation))
        s = fail(UpdateFailure::downloadFailed); // a run without its files: nothing to go on with
    else
        s = step(s, generation, addresses);

    std::lock_guard<std::mutex> lock(runMutex);
    if (runGeneration != generation)
        return sliceMs; // a new run began meanwhile: this result is void
    const auto before = state();
    if ((s == FetchArchive && before != FetchArchive) || (s == Verify && before != Verify))
        watchdogStamp = clock().nowMs(); // each transfer has its own time
    currentState = s;
    return sliceMs;
}

FirmwareDataOTA::State FirmwareDataOTA::step(State s, std::uint64_t generation, const Addresses& addresses)
{
    switch (s)
    {
        case FetchMd5: return fetchMd5(generation, addresses);
        case WaitMd5: return awaitTransfer(WaitMd5, FetchArchive);
        case FetchArchive: return fetchArchive();
        case WaitArchive: return awaitTransfer(WaitArchive, Verify);
        case Verify: return verify(generation);
        default: return s;
    }
}

FirmwareDataOTA::State FirmwareDataOTA::fail(UpdateFailure why)
{
    failing = why;
    return Failed;
}

FirmwareDataOTA::State FirmwareDataOTA::fetchMd5(std::uint64_t generation, const Addresses& addresses)
{
    run.reset(); // the previous run's transfer, if any, ends here
    failing = UpdateFailure::none;
    run = std::make_unique<Run>(generation, addresses);
    if (run->addresses.md5Url.empty())
        return fail(UpdateFailure::noServerFiles);
    run->folder = storage::PrivateFolder::open(cacheFolderPath);
    if (!run->folder || !run->folder->remove(md5FileName))
        return fail(UpdateFailure::cacheUnusable);
    if (!run->startTransfer(*fetcher, run->addresses.md5Url, md5FileName, maxMd5FileBytes))
        return fail(UpdateFailure::cacheUnusable);
    return WaitMd5;
}

FirmwareDataOTA::State FirmwareDataOTA::awaitTransfer(State waiting, State next)
{
    auto& task = run->task;
    if (!task)
        return fail(UpdateFailure::downloadFailed);
    const bool archive = waiting == WaitArchive;
    if (archive && task->total() > 0)
        postProgress(std::min(1.0, double(task->received()) / double(task->total())));
    if (!task->finished())
        return waiting;
    if (!run->completeTransfer())
        return fail(UpdateFailure::downloadFailed);
    if (archive)
        postProgress(1.0);
    return next;
}

FirmwareDataOTA::State FirmwareDataOTA::fetchArchive()
{
    auto& r = *run;
    const auto md5File = r.folder->openOwnFile(md5FileName);
    if (!md5File)
        return fail(UpdateFailure::cacheUnusable);
    const auto text = storage::readSmallFile(md5File.get(), maxMd5FileBytes);
    if (!text)
        return fail(UpdateFailure::downloadFailed);
    r.expected = md5FileDigest(*text);

    // A cached archive counts only when it is a file of ours and matches;
    // anything else of that name (a link, someone else's file) goes, and
    // what a link points to is never touched.
    auto cached = r.folder->openOwnFile(archiveFileName);
    const bool hit = cached && matches(cached.get(), r.expected);
    if (!hit)
    {
        cached.reset();
        if (!r.folder->remove(archiveFileName))
            return fail(UpdateFailure::cacheUnusable);
    }
    if (r.addresses.archiveUrl.empty())
        return fail(UpdateFailure::noServerFiles);
    if (hit)
    {
        r.archive = std::move(cached);
        r.archiveChecked = true;
        return Verify;
    }
    if (!r.startTransfer(*fetcher, r.addresses.archiveUrl, archiveFileName, options.maxArchiveBytes))
        return fail(UpdateFailure::cacheUnusable);
    return WaitArchive;
}

FirmwareDataOTA::State FirmwareDataOTA::verify(std::uint64_t generation)
{
    auto& r = *run;
    if (!r.archiveChecked)
    {
        r.archive = r.folder->openOwnFile(archiveFileName);
        if (!r.archive)
            return fail(UpdateFailure::cacheUnusable);
        if (!matches(r.archive.get(), r.expected))
            return fail(UpdateFailure::checksum);
        r.archiveChecked = true;
    }

    // The very file that was checked is handed out, whatever happens to
    // its name afterwards.
    std::unique_ptr<juce::InputStream> stream;
    try
    {
        stream = std::make_unique<storage::FileDescriptorInputStream>(std::move(r.archive));
    }
    catch (const std::exception&)
    {
        return fail(UpdateFailure::cacheUnusable);
    }
    std::lock_guard<std::mutex> lock(runMutex);
    if (runGeneration != generation)
        return fail(UpdateFailure::downloadFailed);
    downloadedImage = { std::move(stream), r.addresses.productId, r.addresses.serial };
    verifiedDigest = { r.expected, r.addresses.productId, r.addresses.serial };
    return Ready;
}

void FirmwareDataOTA::endRun(std::uint64_t generation)
{
    {
        std::lock_guard<std::mutex> lock(runMutex);
        if (runGeneration != generation)
            return; // restarted after this slice began: the new run goes on
        if (state() == Failed)
        {
            downloadedImage = {};
            verifiedDigest = {};
            const auto why = failing != UpdateFailure::none ? failing : UpdateFailure::downloadFailed;
            lastFailure = { why, runAddresses.productId, runAddresses.serial };
        }
        failing = UpdateFailure::none;
        downloadThread->removeTimeSliceClient(this);
        watchdogStamp = clock().nowMs();
        currentState = Idle;
        // Under the lock, so a new run's DownloadStarted cannot come first.
        poster->post([this] { DownloadFinished(); });
    }
    run.reset();
}

void FirmwareDataOTA::postProgress(double value)
{
    latestProgress = value;
    if (progressPending.exchange(true))
        return;
    const bool posted = poster->post([this] {
        progressPending = false;
        Progress.set(latestProgress.load());
    });
    if (!posted)
        progressPending = false;
}
