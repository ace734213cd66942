// The program's own update, as a run of steps on the thread "App Update
// Thread": the archive and its detached signature are downloaded into a
// fresh private run folder, the signature is checked with the key from the
// settings before the archive is opened, the archive is unpacked as plain
// files and folders inside the run folder, and its installer, checked once
// more, goes to the system's opener. What is program-specific (the names,
// the address, which entry is the installer) comes from the derived class.
//
// Progress and the start and end of a run reach the message thread only
// while the updater lives. A failed or cancelled run leaves no file behind;
// a successful one keeps its run folder until the next run starts, since
// the opened installer reads from it.
#pragma once

#include "common/Property.h"
#include "common/SleepingTimeSliceThread.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"
#include "update/app/AppUpdateArchive.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class Clock;
class DocumentOpener;
class HttpsFetcher;

struct AppUpdaterOptions
{
    // Where the archive comes from; null: a fetcher of the system's own
    // (LinuxHttpsFetcher), made when the first run starts.
    HttpsFetcher* fetcher = nullptr;
    // The stage time-out; null: the system clock.
    Clock* clock = nullptr;
    // Opens the installer; null: the desktop's opener (LinuxDocumentOpener).
    DocumentOpener* opener = nullptr;
    // The private folder that holds a run folder per run; empty:
    // storage::userCacheHome() + "/Kelm/Mixara App/update".
    std::string baseFolder;
    // PEM public key that must have signed the archive; without a usable
    // one every run fails before anything is fetched.
    std::string signingKey;
    AppUpdateArchiveLimits archiveLimits;
    // The release channel the manifest entry is read from: the beta, and
    // with both the closed beta; the main channel otherwise.
    bool betaChannel = false;
    bool closedBetaChannel = false;
    // False: the thread is made but never started, and tests call
    // useTimeSlice themselves.
    bool startThread = true;
};

class KelmAppUpdater : public juce::TimeSliceClient
{
public:
    enum Stage : int
    {
        Idle = 0,            // no run: not registered with the thread
        PrepareDownload = 1, // make the run folder, start both downloads
        Download = 2,        // until both transfers have ended
        CheckDownload = 3,   // the archive's signature
        Extract = 4,         // unpack into the run folder
        OpenInstaller = 5,   // check the installer again and open it
        Cancelled = 6,       // remove the run folder
        Failed = 7,
        Succeeded = 8,
    };

    // A run fails once this much time has passed since it started, or since
    // its download was complete, on the clock of the options.
    static constexpr std::int64_t stageTimeoutMs = 360000;
    static constexpr int sliceMs = 500;

    ~KelmAppUpdater() override;

    KelmAppUpdater(const KelmAppUpdater&) = delete;
    KelmAppUpdater& operator=(const KelmAppUpdater&) = delete;

    // Set on the message thread (posted): 0 when a run starts, stage / 5 at
    // each slice, 0.25 .. 0.375 while downloading, -1 once a cancel is done.
    Property_Base<std::recursive_mutex, double> progress { 0.0 };
    // Posted to the message thread when a run starts.
    sigslot::signal_base<std::recursive_mutex> started;
    // Raised by the update window's Cancel button; connected to Cancel.
    sigslot::signal_base<std::recursive_mutex> cancelRequested;
    // Posted to the message thread once when a run ends, whatever the outcome.
    sigslot::signal_base<std::recursive_mutex> done;

    // The devices manifest as fetched at start-up (may be empty); message
    // thread.
    juce::String manifestText;

    // Message thread only: starts a run. Ignored while the last run has not
    // yet delivered its done, so one run's end never ends the next.
    void StartUpdate();
    // Any thread: a running run goes to Cancelled; nothing between runs.
    void Cancel();

    Stage stage() const { return Stage(currentStage.load()); }
    // Why the last run failed, empty when it did not; for a log. Any thread.
    std::string lastError() const;

    int useTimeSlice() override;

    // The archive's file name in the run folder.
    virtual juce::String GetUpdateFile() const = 0;
    // The path, as the archive names it, of the entry that is the installer;
    // empty: none.
    virtual juce::String GetInstallerFile(const AppUpdateArchive& archive) const = 0;

protected:
    KelmAppUpdater(juce::String manifestText, AppUpdaterOptions options);

    // The archive's https address; empty: none is offered, and a run fails.
    virtual juce::String updateAddress() const = 0;

    // Message thread: starts the thread unless the options say not to.
    void startThread();
    // Message thread, first in the most-derived destructor: stops a running
    // slice (back within about a second), removes an unfinished run's
    // files, and drops whatever was posted and has not run. Idempotent.
    void stopUpdater();

    const AppUpdaterOptions options;

private:
    class Run;

    Clock& clock() const;
    bool moveOn(Stage from, Stage to);
    // Ends the run as Failed unless a cancel got there first.
    void fail(Stage from, std::string why);
    void postProgress(double value);
    // For long steps: the slice may go on while its stage stands, the
    // updater lives and the stage's time is not up.
    bool mayGoOn(Stage stage) const;

    void prepareDownload();
    void watchDownload();
    void checkDownload();
    void extract();
    void openInstaller();
    void cancelled();
    void stateDone(Stage outcome);

    std::atomic<int> currentStage { Idle };
    // clock().nowMs() when the current time-out period began.
    std::atomic<std::int64_t> stageTimer { 0 };
    std::atomic<bool> stopping { false };
    bool runPending = false; // message thread: from StartUpdate to the posted done

    mutable std::mutex errorMutex;
    std::string error;

    std::unique_ptr<HttpsFetcher> ownFetcher;
    std::unique_ptr<DocumentOpener> ownOpener;
    std::unique_ptr<Run> run; // the slice's own; after the thread has stopped, the destructor's
    MessageThreadPoster poster;
    std::unique_ptr<SleepingTimeSliceThread> thread;
    sigslot::scoped_connection cancelConnection;
};
