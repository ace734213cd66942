/*
 * Runs a program update as a state machine: each time slice performs the current stage, from
 * preparing the download through the signature check and unpacking to opening the installer.
 * StartUpdate works on the message thread, the stages run in slices, and progress and signals go
 * back through poster. The working stages advance by compare-and-exchange, so a Cancel that
 * arrives during a step is not overwritten. Files, keys and transfers of a run belong to one Run
 * object. Unless the updater is stopped first, a run ends in stateDone, which returns to Idle and
 * posts done.
 */
#include "update/app/KelmAppUpdater.h"

#include "common/Clock.h"
#include "common/SleepingTimeSliceThread.h"
#include "common/ThreadChecks.h"
#include "platform/net/HttpsDownloadTask.h"
#include "platform/net/LinuxHttpsFetcher.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/Signature.h"
#include "platform/desktop/LinuxDocumentOpener.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// earlierRuns recognises leftovers by this prefix; after a change of the prefix, folders made
// under the old one would no longer be swept.
constexpr const char* runPrefix = "run-";
constexpr const char* contentsPrefix = "unpacked-";
// The archive itself: its entries as stated plus their headers, which take
// about as much again as the table of entries.
constexpr std::uint64_t archiveOverheadBytes = 2 * AppUpdateArchive::maxTableBytes;

// An outcome of ok says only that the server answered, so a 404 is reported by its number and not
// as a failed transfer.
std::string describe(const HttpsResponse& r)
{
    if (r.outcome == HttpsResponse::Outcome::ok)
        return "the server answered with status " + std::to_string(r.status);
    return r.error.empty() ? std::string("the transfer failed") : r.error;
}

// The names below the base folder that earlier runs left.
std::vector<std::string> earlierRuns(const storage::PrivateFolder& base)
{
    std::vector<std::string> names;
    // closedir closes the descriptor given to fdopendir, so a duplicate is listed and the base
    // folder keeps its own. The two share one read position: a second listing through the same
    // descriptor would start where the first ended.
    const int listing = ::fcntl(base.fd(), F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr)
    {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        // Searching backwards from position 0 makes this a starts-with test: "run-x" matches,
        // "old-run-x" does not.
        if (name.rfind(runPrefix, 0) == 0)
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

// What one run has made; touched only by the slice (and by the destructor
// once the thread has stopped).
class KelmAppUpdater::Run
{
public:
    ~Run()
    {
        // The transfers write into the descriptors below; they end first.
        archiveTask.reset();
        signatureTask.reset();
    }

    // The run folder with everything in it; true when nothing of it is left.
    bool removeFolder()
    {
        // Whatever writes into the folder or holds it open is let go before the tree is removed.
        // base stays, because it does the removing.
        archiveTask.reset();
        signatureTask.reset();
        contents.reset();
        archiveFd.reset();
        signatureFd.reset();
        folder.reset();
        // Without a name no folder was made, or it has been dealt with before; the disk is not
        // touched.
        if (!base || folderName.empty())
            return true;
        const bool removed = base->removeTree(folderName);
        // Cleared whatever the outcome, so a second call returns true without another attempt. The
        // first call's result is the one that counts.
        folderName.clear();
        return removed;
    }

    std::optional<crypto::SignatureKey> key;
    std::optional<storage::PrivateFolder> base;
    std::optional<storage::PrivateFolder> folder;
    std::string folderName;
    storage::UniqueFd archiveFd, signatureFd;
    std::unique_ptr<HttpsDownloadTask> archiveTask, signatureTask;
    std::optional<storage::PrivateFolder> contents;
    std::string installer; // relative to contents
    // Computed while the installer was being written; openInstaller compares the file on disk with
    // it.
    std::optional<crypto::Sha256Digest> installerDigest;
};

KelmAppUpdater::KelmAppUpdater(juce::String manifest, AppUpdaterOptions o)
    : manifestText(std::move(manifest)),
      options(std::move(o)),
      thread(std::make_unique<SleepingTimeSliceThread>("App Update Thread"))
{
    stageTimer = clock().nowMs();
    cancelConnection = cancelRequested.connect(&KelmAppUpdater::Cancel, this);
}

KelmAppUpdater::~KelmAppUpdater()
{
    stopUpdater();
}

void KelmAppUpdater::stopUpdater()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Set before the client is removed: the removal waits for a running slice, and this flag makes
    // mayGoOn false, so that a long step ends early.
    stopping = true;
    if (thread)
    {
        // Waits out a running slice; its long steps ask mayGoOn.
        thread->removeTimeSliceClient(this);
        thread->stop(); // no client is left, so it ends at once; killing it would be worse than waiting
    }
    // The posted calls capture this, so none may be left when the object goes.
    poster.cancel();
    // A run cut short leaves nothing behind; a finished one keeps its installer.
    if (run && stage() != Succeeded && stage() != Idle)
        run->removeFolder();
    run.reset();
}

void KelmAppUpdater::startThread()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // With options.startThread off, StartUpdate still registers the client, but nothing here
    // starts the thread that would call it.
    if (options.startThread && !thread->isThreadRunning())
        thread->startThread();
}

Clock& KelmAppUpdater::clock() const
{
    return options.clock != nullptr ? *options.clock : systemClock();
}

std::string KelmAppUpdater::lastError() const
{
    std::lock_guard<std::mutex> lock(errorMutex);
    return error;
}

void KelmAppUpdater::StartUpdate()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // runPending stays set until the posted end of a run is delivered, which is later than the
    // return to Idle. A call in between is ignored and not queued.
    if (runPending || stopping)
        return;
    runPending = true;
    if (options.fetcher == nullptr && !ownFetcher)
        ownFetcher = std::make_unique<LinuxHttpsFetcher>(LinuxHttpsFetcher::Options {}, clock());
    if (options.opener == nullptr && !ownOpener)
        ownOpener = std::make_unique<LinuxDocumentOpener>();
    {
        std::lock_guard<std::mutex> lock(errorMutex);
        error.clear();
    }
    stageTimer = clock().nowMs();
    progress.set(0.0);
    poster.post([this] { started(); });
    // Set only after the timer, the error and the progress have been reset. The client is added
    // last, so the first slice finds a complete start.
    currentStage = PrepareDownload;
    startThread();
    thread->addTimeSliceClient(this);
}

// Only marks the run; the next slice removes its files. A failed exchange reloads s, so when a
// slice moves on in the meantime the new stage is tried again. Once the stage has left the range
// from PrepareDownload to OpenInstaller, nothing is changed.
void KelmAppUpdater::Cancel()
{
    int s = currentStage.load();
    while (s >= PrepareDownload && s <= OpenInstaller)
        if (currentStage.compare_exchange_weak(s, Cancelled))
            return;
}

// Changes nothing when the stage is no longer from, as after a Cancel; the next slice then acts on
// the stage it finds.
bool KelmAppUpdater::moveOn(Stage from, Stage to)
{
    int expected = from;
    return currentStage.compare_exchange_strong(expected, to);
}

void KelmAppUpdater::fail(Stage from, std::string why)
{
    // When a Cancel came first the reason is dropped too, so a step broken off by it does not
    // leave an error text.
    if (!moveOn(from, Failed))
        return;
    std::lock_guard<std::mutex> lock(errorMutex);
    error = std::move(why);
}

void KelmAppUpdater::postProgress(double value)
{
    poster.post([this, value] { progress.set(value); });
}

// The long steps pass this as their keep-going callback. It turns false when the updater stops,
// the stage changes or the time runs out. The step then ends in fail, which records a time-out but
// has no effect after a Cancel.
bool KelmAppUpdater::mayGoOn(Stage s) const
{
    return !stopping && stage() == s && clock().nowMs() - stageTimer < stageTimeoutMs;
}

int KelmAppUpdater::useTimeSlice()
{
    if (stopping)
        return sliceMs;
    auto s = stage();
    if (s == Idle)
        return sliceMs;
    // Within a run only prepareDownload and checkDownload restart the timer. Preparing and
    // downloading therefore share one time limit, and checking, unpacking and opening share
    // another.
    if (s < Cancelled && clock().nowMs() - stageTimer >= stageTimeoutMs)
    {
        fail(s, "the step took longer than " + std::to_string(stageTimeoutMs / 1000) + " s");
        // Read again, because the stage is now Failed, or Cancelled if a Cancel got in first.
        s = stage();
    }
    // Download is left out because watchDownload posts a finer value of its own.
    if (s != Download)
        postProgress(int(s) / 5.0);

    switch (s)
    {
        case PrepareDownload: prepareDownload(); break;
        case Download: watchDownload(); break;
        case CheckDownload: checkDownload(); break;
        case Extract: extract(); break;
        case OpenInstaller: openInstaller(); break;
        case Cancelled: cancelled(); break;
        case Failed:
        case Succeeded: stateDone(s); break;
        case Idle: break;
    }
    return sliceMs;
}

void KelmAppUpdater::prepareDownload()
{
    stageTimer = clock().nowMs();
    run = std::make_unique<Run>();
    std::string why;

    // Refused before anything is fetched or written: without the key the
    // archive could never be checked.
    auto key = crypto::SignatureKey::fromPem(options.signingKey, &why);
    if (!key)
        return fail(PrepareDownload, "no usable signing key: " + why);
    run->key = std::move(*key);

    const auto url = updateAddress().toStdString();
    if (url.empty())
        return fail(PrepareDownload, "no download address");
    const auto archiveName = GetUpdateFile().toStdString();
    // The path test alone would let "a/b" through, but the archive has to lie directly in the run
    // folder, where no such subfolder exists.
    if (archiveName.find('/') != std::string::npos || !storage::PrivateFolder::isSafeRelativePath(archiveName))
        return fail(PrepareDownload, "unusable archive name \"" + archiveName + "\"");

    auto baseFolder = options.baseFolder;
    if (baseFolder.empty())
    {
        // Without a home of its own the folder would land at the root.
        const auto cache = storage::userCacheHome();
        if (cache.empty())
            return fail(PrepareDownload, "no cache folder of the user's");
        baseFolder = cache + "/Kelm/Mixara App/update";
    }
    run->base = storage::PrivateFolder::open(baseFolder, &why);
    if (!run->base)
        return fail(PrepareDownload, "no update folder: " + why);
    // Each run starts afresh: what an earlier run kept goes first.
    for (const auto& name : earlierRuns(*run->base))
        run->base->removeTree(name);
    run->folder = run->base->createUniqueSubfolder(runPrefix, &why);
    if (!run->folder)
        return fail(PrepareDownload, "no run folder: " + why);
    // Cuts off the base path and the slash after it: with the base "/c/u" and the folder
    // "/c/u/run-1", substr(5) gives "run-1", the form that removeTree is given.
    run->folderName = run->folder->path().substr(run->base->path().size() + 1);

    run->archiveFd = run->folder->createFileAt(archiveName, &why);
    if (run->archiveFd)
        run->signatureFd = run->folder->createFileAt(archiveName + ".sig", &why);
    if (!run->archiveFd || !run->signatureFd)
        return fail(PrepareDownload, "cannot make the download files: " + why);

    HttpsFetcher& fetcher = options.fetcher != nullptr ? *options.fetcher : *ownFetcher;
    // Either transfer would fail at the stage's time-out anyway; the
    // fetcher's own total limit is meant for manifests.
    HttpsDownloadLimits archiveLimits;
    // With the default archive limit this is 1024 MiB plus twice 16 MiB, so 1056 MiB.
    archiveLimits.maxBytes = options.archiveLimits.maxBytes + archiveOverheadBytes;
    archiveLimits.totalTimeoutMs = int(stageTimeoutMs);
    HttpsDownloadLimits signatureLimits = archiveLimits;
    signatureLimits.maxBytes = crypto::maxSignatureBytes;
    run->archiveTask = std::make_unique<HttpsDownloadTask>(fetcher, url, run->archiveFd.get(), archiveLimits);
    run->signatureTask = std::make_unique<HttpsDownloadTask>(fetcher, url + ".sig", run->signatureFd.get(),
                                                             signatureLimits);
    moveOn(PrepareDownload, Download);
}

void KelmAppUpdater::watchDownload()
{
    // Done is each transfer's own end with status 200, never a byte count:
    // a chunked answer has no length, and an error page must not become the
    // archive.
    bool bothDone = true;
    // Both transfers are looked at even while the first is unfinished, so a missing signature ends
    // the run without waiting for the archive.
    for (auto* task : { run->archiveTask.get(), run->signatureTask.get() })
    {
        if (!task->finished())
        {
            bothDone = false;
            continue;
        }
        if (const auto answer = task->result(); !answer || !answer->isOk())
            return fail(Download, std::string(task == run->archiveTask.get() ? "the archive" : "the signature")
                                      + " could not be downloaded: " + (answer ? describe(*answer) : ""));
    }
    const auto total = run->archiveTask->total();
    // An unknown length counts as a share of 0, and more bytes than announced as 1. With half the
    // archive received the progress is 0.25 + 0.125 * 0.5 = 0.3125; at the end it is 0.375.
    const double share = total > 0 ? std::min(1.0, double(run->archiveTask->received()) / double(total)) : 0.0;
    postProgress(0.25 + 0.125 * share);
    if (bothDone)
        moveOn(Download, CheckDownload);
}

void KelmAppUpdater::checkDownload()
{
    stageTimer = clock().nowMs();
    // The transfers go first, so that nothing writes to the two files while they are read.
    run->archiveTask.reset();
    run->signatureTask.reset();
    if (!storage::regularFileSize(run->archiveFd.get()))
        return fail(CheckDownload, "the archive is no file");
    const auto signature = storage::readSmallFile(run->signatureFd.get(), crypto::maxSignatureBytes);
    if (!signature)
        return fail(CheckDownload, "the signature cannot be read");
    std::string why;
    const auto verdict = crypto::verifyFileSignature(*run->key, run->archiveFd.get(), *signature, &why,
                                                     [this] { return mayGoOn(CheckDownload); });
    // The zip reader does not see the archive before this test has passed; extract depends on that
    // order.
    if (verdict != crypto::SignatureCheck::valid)
        return fail(CheckDownload, "the archive's signature does not verify: " + why);
    moveOn(CheckDownload, Extract);
}

// Reads through a duplicate of the descriptor whose signature was checked, not by file name, so
// another file put under that name is not picked up. run keeps its own descriptor. The installer
// is looked up before anything is unpacked, so an archive without one leaves no contents folder.
void KelmAppUpdater::extract()
{
    std::string why;
    auto archive = AppUpdateArchive::open(storage::UniqueFd(::fcntl(run->archiveFd.get(), F_DUPFD_CLOEXEC, 0)),
                                          options.archiveLimits, &why);
    if (!archive)
        return fail(Extract, "the archive is refused: " + why);

    const auto installer = GetInstallerFile(*archive).toStdString();
    const auto& entries = archive->entries();
    std::size_t index = 0;
    // An index equal to the number of entries means not found. The index found also tells
    // unpackInto which entry to hash.
    while (index < entries.size() && entries[index].path != installer)
        ++index;
    if (installer.empty() || index == entries.size())
        return fail(Extract, "the archive holds no installer");
    if (entries[index].folder)
        return fail(Extract, "the installer \"" + installer + "\" is a folder");

    // A subfolder of its own keeps the entries from colliding with the archive and its signature,
    // which lie in the run folder.
    run->contents = run->folder->createUniqueSubfolder(contentsPrefix, &why);
    if (!run->contents)
        return fail(Extract, "no folder to unpack into: " + why);
    const auto unpacked = archive->unpackInto(*run->contents, index, [this] { return mayGoOn(Extract); });
    // A missing digest is refused even after a full unpacking, since openInstaller would have
    // nothing to compare with.
    if (!unpacked.ok || !unpacked.digest)
        return fail(Extract, "the archive cannot be unpacked: " + unpacked.error);
    run->installer = installer;
    run->installerDigest = unpacked.digest;
    moveOn(Extract, OpenInstaller);
}

void KelmAppUpdater::openInstaller()
{
    const auto fd = run->contents->openOwnFileAt(run->installer);
    if (!fd)
        return fail(OpenInstaller, "the installer is gone or is no file of ours");
    // What the opener gets must be what was unpacked.
    const auto digest = crypto::sha256Descriptor(fd.get(), [this] { return mayGoOn(OpenInstaller); });
    if (!digest || digest != run->installerDigest)
        return fail(OpenInstaller, "the installer changed after it was unpacked");
    // A Cancel that came during the hashing takes effect here, before the installer is shown.
    if (stage() != OpenInstaller)
        return;
    DocumentOpener& opener = options.opener != nullptr ? *options.opener : *ownOpener;
    if (!opener.open(run->contents->path() + "/" + run->installer))
        return fail(OpenInstaller, "the system did not open the installer");
    moveOn(OpenInstaller, Succeeded);
}

void KelmAppUpdater::cancelled()
{
    // Handled in one slice, so that -1 is the last progress of the run.
    postProgress(-1.0);
    // run is still null when the Cancel came before the first slice, and then there is nothing to
    // remove.
    const bool removed = !run || run->removeFolder();
    if (!removed)
    {
        std::lock_guard<std::mutex> lock(errorMutex);
        error = "the cancelled run's files could not all be removed";
    }
    // A cancelled run counts as Succeeded when its files are gone and as Failed when some are
    // left. A plain store is enough, because Cancel does not act on the stage Cancelled.
    currentStage = removed ? Succeeded : Failed;
    stateDone(stage());
}

void KelmAppUpdater::stateDone(Stage outcome)
{
    // No more slices come after this one until StartUpdate adds the client again.
    thread->removeTimeSliceClient(this);
    // A failed run keeps nothing, a partial archive least of all.
    if (run && outcome == Failed)
        run->removeFolder();
    // After a success the folder stays on disk, because the installer just opened lies in it; the
    // next run's sweep of earlier folders removes it.
    run.reset();
    stageTimer = clock().nowMs();
    // Idle is set before the end is posted, and runPending is cleared before done is raised, so a
    // handler of done may call StartUpdate at once.
    currentStage = Idle;
    poster.post([this] {
        runPending = false;
        done();
    });
}
