#include "update/updaters/LumaraFirmwareUpdater.h"

#include "common/ThreadChecks.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/link/LumaraSFTPClient.h"
#include "lumara/osc/OscConnection.h"
#include "platform/net/HttpsDownloadTask.h"
#include "platform/net/HttpsFetcher.h"
#include "platform/storage/Md5.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/system/ThreadName.h"
#include "update/manifest/FirmwareTables.h"
#include "update/manifest/LumaraFirmwareLimits.h"
#include "update/manifest/Manifest.h"

#include <exception>

namespace {

// atoi's reading of a version part, bounded: leading blanks, a sign, then
// digits; what follows is ignored. Only the low 8 bits are kept, so digits
// past nine change nothing that matters and overflow cannot happen.
std::uint32_t partValue(const juce::String& part)
{
    auto p = part.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    std::uint32_t value = 0;
    for (int digits = 0; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits)
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    return (negative ? 0u - value : value) & 0xffu;
}

bool isMd5Text(const juce::String& text)
{
    return text.length() == 32 && text.containsOnly("0123456789abcdef");
}

std::string digestOf(int fd)
{
    const auto digest = crypto::md5Descriptor(fd);
    return digest ? crypto::toHex(*digest) : std::string();
}

// The manifests name packages with or without the scheme; only https is
// fetched (the fetcher refuses anything else, redirects included).
std::string packageAddress(const juce::String& url)
{
    const auto trimmed = url.trim();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWithIgnoreCase("https://"))
        return trimmed.toStdString();
    if (trimmed.contains("://"))
        return {};
    return "https://" + trimmed.toStdString();
}

} // namespace

// The package transfer of one run: a fresh file in the private folder that
// takes the package's name only once it checked out.
struct LumaraFirmwareUpdater::Download
{
    ~Download() { drop(); }

    void drop()
    {
        task.reset(); // waits for the worker, which writes into file
        file.reset();
        if (folder && !temporaryName.empty())
            folder->remove(temporaryName);
        temporaryName.clear();
    }

    std::optional<storage::PrivateFolder> folder;
    storage::UniqueFd file;
    std::string temporaryName;
    std::unique_ptr<HttpsDownloadTask> task;
};

LumaraFirmwareUpdater::LumaraFirmwareUpdater(LumaraDevices& devices, const LumaraManifestSource& source,
                                             FirmwareTables& tables, LumaraFirmwareUpdaterOptions o)
    : lumaraDevices(devices),
      options(std::move(o)),
      clock(options.clock != nullptr ? *options.clock : systemClock()),
      fetcher(source.fetcher),
      link(std::make_unique<Osc::TcpConnection>(clock)),
      transfer(std::make_unique<LumaraSFTPClient>([this] {
          LumaraSFTPClient::Options t;
          t.clock = options.transferClock != nullptr ? options.transferClock : options.clock;
          t.keyFolder = options.keyFolder;
          t.port = options.sshPort;
          return t;
      }())),
      oldConsoleClock(clock, [this] { OnOldConsoleTick(); })
{
    folderPath = options.packageFolder;
    if (folderPath.empty())
    {
        const auto cache = storage::userCacheHome();
        if (!cache.empty())
            folderPath = cache + "/Kelm/Mixara App/lumara-firmware";
    }

    links.emplace_back(targetId.changed.connect([this](int id) { OnTargetChanged(id); }));
    links.emplace_back(transfer->progress.changed.connect([this](float v) { OnUploadProgress(v); }));
    links.emplace_back(transfer->taskDone.connect(
        [this](LumaraSFTPClient::Task t) { OnUploadDone(t.localPath, t.remotePath, t.type); }));
    links.emplace_back(transfer->taskFailed.connect([this](LumaraSFTPClient::Task t) { OnUploadFailed(t.type); }));
    links.emplace_back(transfer->listChanged.connect([this] { listingSettled = true; }));
    links.emplace_back(transfer->message.connect([this](const juce::String&) { listingSettled = true; }));
    links.emplace_back(link->onMessage.connect([this](const juce::OSCMessage& m) { HandleOscMessage(m); }));

    if (source.fetcher != nullptr && isUsableUpdateHost(source.updateHost))
    {
        std::vector<juce::String> hostAndPaths;
        for (int group = 0; group < 2; ++group)
        {
            const juce::String hostAndPath = source.updateHost + lumaraManifestPaths[group];
            manifestUrls[static_cast<std::size_t>(group)] = juce::URL("https://" + hostAndPath);
            hostAndPaths.push_back(hostAndPath);
        }
        const auto read = [this, &tables](const std::vector<Manifest>& manifests) {
            for (int group = 0; group < 2; ++group)
                ReadManifest(group, manifests[static_cast<std::size_t>(group)], tables);
        };
        // Asked on a thread of its own: the session is being made on the
        // message thread, which must not wait for the network. An updater
        // without a thread of its own (stepped by its caller) reads them at
        // once.
        if (options.runThread)
            manifestsFetch = std::make_unique<ManifestsFetch>(*source.fetcher, hostAndPaths,
                                                              [this, read](std::vector<Manifest> manifests) {
                                                                  read(manifests);
                                                                  manifestsRead();
                                                              });
        else
            read(FetchManifests(*source.fetcher, hostAndPaths));
    }

    if (options.runThread)
    {
        try
        {
            worker = std::thread([this] { threadLoop(); });
        }
        catch (const std::exception&)
        {
            // Without its thread no run gets past its start; StartUpdate fails it.
        }
    }
}

LumaraFirmwareUpdater::~LumaraFirmwareUpdater()
{
    manifestsFetch.reset();
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
    download.reset();
    oldConsoleClock.stop();
    links.clear();
    poster.cancel();
}

// Numbers, true and false are kept as written; a missing member, null or a
// member that is an object or an array reads as "".
void LumaraFirmwareUpdater::ReadManifest(int group, const Manifest& manifest, FirmwareTables& tables)
{
    // Only an object is a manifest: anything else would clear the minimum.
    if (!manifest.root().isObject())
        return;

    const auto g = static_cast<std::size_t>(group);
    // A run's step reads them under the lock.
    std::lock_guard<std::mutex> lock(runMutex);
    for (const auto& [index, name] : videoConsoleChannelKeys())
    {
        // A member of a non-object has no content, so a missing channel gives "".
        const auto channelMember = manifest[name.toStdString()];
        packageVersions[g][index] = channelMember["full-version"].asText();
        packageUrls[g][index] = channelMember["full-URL"].asText();
        packageMd5s[g][index] = channelMember["full-md5"].asText();
    }
    // Stored even when empty: a manifest without it lifts the group's minimum.
    tables.setMinimumLumaraVersion(group, manifest["minimum-version-orvane"]["full-version"].asText());
}

std::optional<std::uint32_t> LumaraFirmwareUpdater::packedConsoleVersion(const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens(text, ".", "");
    if (parts.size() < 3)
        return std::nullopt;
    return partValue(parts[0]) << 16 | partValue(parts[1]) << 8 | partValue(parts[2]);
}

LumaraFirmwareUpdater::State LumaraFirmwareUpdater::publicStateOf(Stage s)
{
    switch (s)
    {
        case Idle: return FirmwareUpdater::Idle;
        case PreparePackage:
        case DownloadPackage: return FirmwareUpdater::Downloading;
        case UploadPackage:
        case AwaitInstall: return FirmwareUpdater::Updating;
        case Failed: return FirmwareUpdater::Failed;
        case Succeeded: return FirmwareUpdater::Succeeded;
    }
    return FirmwareUpdater::Failed;
}

bool LumaraFirmwareUpdater::moveStage(Stage from, Stage to)
{
    auto expected = static_cast<std::int32_t>(from);
    if (!stage.compare_exchange_strong(expected, to))
        return false;
    stageSinceMs = clock.nowMs();
    return true;
}

void LumaraFirmwareUpdater::setStage(Stage to)
{
    stage = to;
    stageSinceMs = clock.nowMs();
}

void LumaraFirmwareUpdater::fail(Stage from, UpdateFailure why)
{
    auto expected = static_cast<std::int32_t>(from);
    // The cause first: the step that ends the run may run at once.
    const auto before = cause.exchange(why);
    if (!stage.compare_exchange_strong(expected, Failed))
    {
        cause = before;
        return;
    }
    stageSinceMs = clock.nowMs();
}

// --- message thread --------------------------------------------------------------

LumaraFirmwareUpdater::PackageFiles LumaraFirmwareUpdater::packageFilesFor(const juce::String& updateMode,
                                                                           bool second) const
{
    PackageFiles files;
    for (const auto& [index, name] : videoConsoleChannelKeys())
        if (name.equalsIgnoreCase(updateMode))
            files.channel = index;
    const auto group = static_cast<std::size_t>(second ? 1 : 0);
    const auto& md5s = packageMd5s[group];
    const auto md5 = md5s.find(files.channel);
    const auto text = md5 != md5s.end() ? md5->second.trim().toLowerCase() : juce::String();
    files.md5 = isMd5Text(text) ? text.toStdString() : std::string();
    const auto& urls = packageUrls[group];
    if (const auto url = urls.find(files.channel); url != urls.end())
        files.url = url->second;
    return files;
}

UpdateFailure LumaraFirmwareUpdater::packageProblemFor(int deviceId) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto record = lumaraDevices.GetDevice(deviceId);
    if (!record)
        return UpdateFailure::consoleGone;
    std::lock_guard<std::mutex> lock(runMutex);
    const auto files = packageFilesFor(record->updateMode, record->model != 0);
    if (files.md5.empty() || fetcher == nullptr || packageAddress(files.url).empty())
        return UpdateFailure::noServerFiles;
    return UpdateFailure::none;
}

void LumaraFirmwareUpdater::StartUpdate(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A new run forgets the old-console clock of any earlier one.
    oldConsoleClock.stop();
    targetId.set(deviceId);
    progress.set(0.0);

    const auto record = lumaraDevices.GetDevice(deviceId);
    {
        std::lock_guard<std::mutex> lock(runMutex);
        const auto files = packageFilesFor(record ? record->updateMode : juce::String(), secondModel);
        channel = files.channel;
        remotePath.clear();
        packagePath.clear();
        expectedMd5 = files.md5;
    }
    uploadStarted = false;
    uploadDone = false;
    uploadFailed = false;
    readyPosted = false;
    listingSettled = false;
    installCounter = 0;
    installDone = false;
    installFailed = false;

    const bool canRun = record.has_value() && (worker.joinable() || !options.runThread);
    cause = !record ? UpdateFailure::consoleGone : canRun ? UpdateFailure::none : UpdateFailure::stopped;
    setStage(canRun ? PreparePackage : Failed);
    if (canRun)
        transfer->transferEnabled.set(true);
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        registered = true;
    }
    wake.notify_all();
    started(publicStateOf(GetStage()));
    // Without its thread nobody else would end the run.
    if (options.runThread && !worker.joinable())
        finish();
}

void LumaraFirmwareUpdater::OnTargetChanged(int deviceId)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (deviceId == -1)
        return;
    const auto record = lumaraDevices.GetDevice(deviceId);
    if (!record)
        return;
    const auto version = packedConsoleVersion(record->softwareVersion);
    const bool old = !version || *version <= lastOldConsoleVersion;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        secondModel = record->model != 0;
        oldConsole = old;
    }
    link->Connect(record->address, old);

    // Each set only where it differs, so an unchanged one does not reconnect.
    if (transfer->host.get() != record->address)
        transfer->host.set(record->address);
    if (transfer->consoleSerial.get() != record->serialNumber)
        transfer->consoleSerial.set(record->serialNumber);
    if (transfer->user.get() != remoteUser)
        transfer->user.set(remoteUser);
    if (transfer->uploadFolder.get() != remoteFolder)
        transfer->uploadFolder.set(remoteFolder);
}

void LumaraFirmwareUpdater::OnUploadProgress(float value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (GetStage() == UploadPackage && uploadStarted)
        progress.set(static_cast<double>(value));
}

void LumaraFirmwareUpdater::OnUploadDone(const juce::String& localPath, const juce::String& remote, int type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (GetStage() != UploadPackage || type != LumaraSFTPClient::uploadTask)
        return;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        if (localPath != packagePath)
            return;
        remotePath = remote;
    }
    uploadDone = true;
}

void LumaraFirmwareUpdater::OnUploadFailed(int type)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (GetStage() == UploadPackage && type == LumaraSFTPClient::uploadTask)
        uploadFailed = true;
}

void LumaraFirmwareUpdater::HandleOscMessage(const juce::OSCMessage& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (message.getAddressPattern().toString() != "/device/upgradeProgress")
        return;
    // Only a run waiting for its install listens: a late report of an
    // earlier run, or one before the package is announced, changes nothing.
    if (GetStage() != AwaitInstall)
        return;
    if (message.size() < 2)
    {
        installCounter = 0;
        installDone = false;
        installFailed = true;
        return;
    }
    // Argument 0 leads every report and is not read.
    const int counter = message[1].isInt32() ? message[1].getInt32() : 0;
    const juce::String status = message.size() >= 3 && message[2].isString() ? message[2].getString() : juce::String();
    installCounter = counter;
    installDone = counter == 100 && status == "Install OK";
    installFailed = !status.equalsIgnoreCase("Downloading") && !status.equalsIgnoreCase("Installing")
                    && !status.equalsIgnoreCase("Install OK");
}

void LumaraFirmwareUpdater::OnOldConsoleTick()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (++installCounter >= oldConsoleTicks)
    {
        installDone = true;
        oldConsoleClock.stop();
    }
}

void LumaraFirmwareUpdater::queueUpload(const juce::String& localPath)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (GetStage() != UploadPackage)
        return;
    auto folder = transfer->uploadFolder.get();
    if (!folder.endsWith("/"))
        folder += "/";
    const juce::File local(localPath);
    const auto extension = local.getFileExtension().toLowerCase();
    // The routine answers the free name without its extension.
    const auto name = transfer->MakeUniqueRemoteName(local.getFileNameWithoutExtension(), extension);
    juce::String md5;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        md5 = expectedMd5;
    }
    // Checked again on the bytes sent: the file is read anew by its path.
    transfer->AddTask({ localPath, folder + name + extension, LumaraSFTPClient::uploadTask, md5 });
}

void LumaraFirmwareUpdater::sendReady()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (GetStage() != UploadPackage)
        return;
    installDone = false;
    installFailed = false;
    installCounter = 0;

    juce::String md5, path;
    bool old = true;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        md5 = expectedMd5;
        path = remotePath;
        old = oldConsole;
    }
    if (md5.isEmpty() || !lumaraDevices.GetDevice(targetId.get()))
    {
        fail(UploadPackage, md5.isEmpty() ? UpdateFailure::noServerFiles : UpdateFailure::consoleGone);
        return;
    }

    bool sent = false;
    try
    {
        juce::OSCMessage ready("/device/fwUpdateReady");
        ready.addString(path);
        ready.addString(md5);
        sent = old ? link->IsConnected() && link->SendUnframed(ready) : link->Send(ready);
    }
    catch (const std::exception&)
    {
        sent = false; // JUCE refused the address pattern or ran out of memory
    }
    if (!sent)
    {
        fail(UploadPackage, UpdateFailure::noAnswer);
        return;
    }
    if (!moveStage(UploadPackage, AwaitInstall))
        return;
    if (old)
        oldConsoleClock.start(oldConsoleTickMs);
}

// --- updater thread --------------------------------------------------------------

void LumaraFirmwareUpdater::threadLoop()
{
    platform::nameThisThread(threadName);
    std::unique_lock<std::mutex> lock(wakeMutex);
    while (!stopping)
    {
        wake.wait(lock, [this] { return stopping || registered; });
        if (stopping)
            break;
        lock.unlock();
        const int pause = Step();
        lock.lock();
        if (pause < 0)
        {
            // A run started meanwhile keeps its registration.
            if (GetStage() == Idle)
                registered = false;
            continue;
        }
        lock.unlock();
        clock.sleepMs(pause);
        lock.lock();
    }
}

int LumaraFirmwareUpdater::Step()
{
    switch (GetStage())
    {
        case Idle: return -1;
        case PreparePackage: preparePackage(); break;
        case DownloadPackage: awaitDownload(); break;
        case UploadPackage: awaitUpload(); break;
        case AwaitInstall: awaitInstall(); break;
        case Failed:
        case Succeeded: finish(); return -1;
    }
    return stepIntervalMs;
}

bool LumaraFirmwareUpdater::stageTimedOut() const
{
    return clock.nowMs() - stageSinceMs.load() > options.stageTimeoutMs;
}

void LumaraFirmwareUpdater::postProgress(double value)
{
    poster.post([this, value] {
        const auto s = GetStage();
        if (s != Idle && s != Failed && s != Succeeded)
            progress.set(value);
    });
}

void LumaraFirmwareUpdater::preparePackage()
{
    std::string expected;
    juce::String url;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        expected = expectedMd5;
        const auto& urls = packageUrls[secondModel ? 1 : 0];
        if (const auto found = urls.find(channel); found != urls.end())
            url = found->second;
    }
    download.reset();
    // Without a digest the package could not be checked before it reaches
    // the console: nothing is fetched or uploaded.
    if (expected.empty())
    {
        fail(PreparePackage, UpdateFailure::noServerFiles);
        return;
    }
    auto folder = folderPath.empty() ? std::nullopt : storage::PrivateFolder::open(folderPath);
    if (!folder)
    {
        fail(PreparePackage, UpdateFailure::cacheUnusable);
        return;
    }

    // Only our own regular file counts: a link or anything else in its
    // place is removed (never what a link points to) and fetched anew.
    if (folder->contains(packageName))
    {
        const auto own = folder->openOwnFile(packageName);
        if (own && digestOf(own.get()) == expected)
        {
            {
                std::lock_guard<std::mutex> lock(runMutex);
                packagePath = folder->path() + "/" + packageName;
            }
            moveStage(PreparePackage, UploadPackage);
            return;
        }
        if (!folder->remove(packageName))
        {
            fail(PreparePackage, UpdateFailure::cacheUnusable);
            return;
        }
    }

    const auto address = packageAddress(url);
    if (fetcher == nullptr || address.empty())
    {
        fail(PreparePackage, UpdateFailure::noServerFiles);
        return;
    }
    auto run = std::make_unique<Download>();
    run->folder = std::move(folder);
    run->file = run->folder->createTemporary(run->temporaryName);
    if (!run->file)
    {
        fail(PreparePackage, UpdateFailure::cacheUnusable);
        return;
    }
    HttpsDownloadLimits limits;
    limits.maxBytes = options.maxPackageBytes;
    limits.totalTimeoutMs = options.stageTimeoutMs;
    try
    {
        run->task = std::make_unique<HttpsDownloadTask>(*fetcher, address, run->file.get(), limits);
    }
    catch (const std::exception&)
    {
        fail(PreparePackage, UpdateFailure::downloadFailed);
        return;
    }
    download = std::move(run);
    moveStage(PreparePackage, DownloadPackage);
}

void LumaraFirmwareUpdater::awaitDownload()
{
    if (!download || !download->task)
    {
        fail(DownloadPackage, UpdateFailure::downloadFailed);
        return;
    }
    auto& run = *download;
    if (!run.task->finished())
    {
        if (stageTimedOut())
        {
            download.reset(); // stops the transfer and removes its file
            fail(DownloadPackage, UpdateFailure::downloadTimedOut);
            return;
        }
        if (const auto total = run.task->total(); total > 0)
            postProgress(static_cast<double>(run.task->received()) / static_cast<double>(total));
        return;
    }

    const auto answer = run.task->result();
    run.task.reset();
    std::string expected;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        expected = expectedMd5;
    }
    // An error page, a cut body or a swapped package never takes the
    // package's name; its file goes with the download.
    const bool whole = answer && answer->isOk();
    const auto why = !whole                                                ? UpdateFailure::downloadFailed
                     : digestOf(run.file.get()) != expected                ? UpdateFailure::checksum
                     : !run.folder->rename(run.temporaryName, packageName) ? UpdateFailure::cacheUnusable
                                                                           : UpdateFailure::none;
    if (why != UpdateFailure::none)
    {
        download.reset();
        fail(DownloadPackage, why);
        return;
    }
    run.temporaryName.clear();
    {
        std::lock_guard<std::mutex> lock(runMutex);
        packagePath = run.folder->path() + "/" + packageName;
    }
    download.reset();
    moveStage(DownloadPackage, UploadPackage);
}

void LumaraFirmwareUpdater::awaitUpload()
{
    juce::String local;
    {
        std::lock_guard<std::mutex> lock(runMutex);
        local = packagePath;
    }
    if (local.isEmpty())
    {
        fail(UploadPackage, UpdateFailure::uploadFailed);
        return;
    }
    if (!uploadStarted && !listingSettled)
    {
        if (stageTimedOut())
            fail(UploadPackage, UpdateFailure::uploadFailed);
        return;
    }
    if (!uploadStarted.exchange(true))
    {
        uploadDone = false;
        uploadFailed = false;
        poster.post([this, local] { queueUpload(local); });
        return;
    }
    if (uploadDone)
    {
        if (!readyPosted.exchange(true))
            poster.post([this] { sendReady(); });
        return;
    }
    if (uploadFailed || stageTimedOut())
        fail(UploadPackage, uploadFailed ? UpdateFailure::uploadFailed : UpdateFailure::tookTooLong);
}

void LumaraFirmwareUpdater::awaitInstall()
{
    if (installDone)
        moveStage(AwaitInstall, Succeeded);
    else if (installFailed || stageTimedOut())
        fail(AwaitInstall, installFailed ? UpdateFailure::installFailed : UpdateFailure::tookTooLong);
    else
        postProgress(installCounter.load() / 100.0);
}

void LumaraFirmwareUpdater::finish()
{
    download.reset();
    const auto ending = GetStage();
    const auto noted = cause.exchange(UpdateFailure::none);
    const auto why = ending != Failed               ? UpdateFailure::none
                     : noted != UpdateFailure::none ? noted
                                                    : UpdateFailure::stopped;
    setStage(Idle);
    poster.post([this, ending, why] {
        // Stopped here, so an earlier end does not leave it ticking into the next run.
        oldConsoleClock.stop();
        targetId.set(-1);
        progress.set(1.0);
        {
            std::lock_guard<std::mutex> lock(runMutex);
            remotePath.clear();
        }
        uploadStarted = false;
        transfer->transferEnabled.set(false);
        failureReason = why;
        finished(publicStateOf(ending));
    });
}
