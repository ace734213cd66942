// The video-console firmware updater: downloads a console's package,
// uploads it by SFTP, tells the console over OSC where it lies and follows
// the console's install reports.
//
// It reads the two video-console manifests when it is built (per release
// channel the full package's version, URL and MD5, and the lowest console
// version the program accepts for the model group, which goes to the
// firmware tables). A run's state machine is Step(), which the thread
// "LumaraFirmwareUpdater" runs every 100 ms while a run lasts.
//
// The package lives in a private folder (0700, under $XDG_CACHE_HOME):
// a download goes into a fresh file there and takes the package's name only
// once its status was 200 and its MD5 matches the manifest, so nobody else
// can place, swap or redirect the file that is uploaded. The upload hashes
// the bytes it sends and fails (its remote file removed) unless they match
// the manifest too, so a file changed after that check never gets announced.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"
#include "update/manifest/Manifest.h"
#include "update/updaters/FirmwareUpdater.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

class FirmwareTables;
class HttpsFetcher;
class LumaraDevices;
class LumaraSFTPClient;
class Manifest;
namespace Osc {
class TcpConnection;
}
namespace juce {
class OSCMessage;
}

// Where the manifests come from: the update host (host and optional port,
// the same setting as the program's other manifests). Without a fetcher or
// a usable host nothing is fetched. The fetcher also downloads the packages.
struct LumaraManifestSource
{
    HttpsFetcher* fetcher = nullptr;
    juce::String updateHost;
};

inline constexpr const char* lumaraManifestPaths[2] = { "/lmr/lmr-update-manifest.json",
                                                        "/lmr/lmrsprig-update-manifest.json" };

struct LumaraFirmwareUpdaterOptions
{
    Clock* clock = nullptr;    // stage limits, old-console clock, OSC link, thread pause; null: the system clock
    std::string packageFolder; // empty: userCacheHome() + "/Kelm/Mixara App/lumara-firmware"
    // The SFTP client's: its clock (null: the clock above), key folder (empty:
    // its default) and the console's SSH port.
    Clock* transferClock = nullptr;
    juce::File keyFolder;
    int sshPort = 22;
    // False: no thread; whoever holds the updater calls Step() (tests), and
    // the manifests are fetched and read during construction.
    bool runThread = true;
    std::uint64_t maxPackageBytes = std::uint64_t(4) << 30;
    // A download, an upload or an install that takes longer fails.
    int stageTimeoutMs = 30 * 60 * 1000;
};

class LumaraFirmwareUpdater
{
public:
    using Table = std::unordered_map<int, juce::String>; // release channel index -> text
    using State = FirmwareUpdater::State;

    enum Stage : std::int32_t
    {
        Idle = 0,
        PreparePackage = 1,
        DownloadPackage = 2,
        UploadPackage = 3,
        AwaitInstall = 4,
        Failed = 5,
        Succeeded = 6
    };

    static constexpr int stepIntervalMs = 100;
    static constexpr int oldConsoleTickMs = 1500;
    static constexpr int oldConsoleTicks = 100;
    // Consoles at this packed version (1.0.0) or below take the bare packet
    // and send no reports worth waiting for.
    static constexpr std::uint32_t lastOldConsoleVersion = 0x010000;
    static constexpr const char* packageName = "lumara.fwupd";
    static constexpr const char* remoteUser = "rizevo";
    static constexpr const char* remoteFolder = "/home/rizevo/Documents/Kelm/LMR/tmp/";
    static constexpr const char* threadName = "LumaraFirmwareUpdater";

    // With a fetcher and an update host, both manifests are fetched on a
    // thread of their own, the first completely before the second (and
    // read there); once both are in, each one read replaces its group's
    // minimum in tables and manifestsRead is raised. Message thread.
    LumaraFirmwareUpdater(LumaraDevices& devices, const LumaraManifestSource& source, FirmwareTables& tables,
                          LumaraFirmwareUpdaterOptions options = {});
    // Stops the thread and a running download; message thread.
    ~LumaraFirmwareUpdater();

    LumaraFirmwareUpdater(const LumaraFirmwareUpdater&) = delete;
    LumaraFirmwareUpdater& operator=(const LumaraFirmwareUpdater&) = delete;

    // Message thread only, as the members below.
    Property_Base<int> targetId { -1 }; // the console's number in LumaraDevices; -1 none
    sigslot::signal_st<State> started;
    sigslot::signal_st<State> finished; // once per run: Failed or Succeeded
    sigslot::signal_st<State> stateChanged;
    Property_Base<double> progress { 0.0 };
    // Why the last run ended Failed; none after a success. Set just before finished.
    UpdateFailure failureReason = UpdateFailure::none;
    // The manifests have been read (only after a fetch was started).
    sigslot::signal_st<> manifestsRead;
    // A fetch was started and has not yet been read.
    bool awaitingManifests() const { return manifestsFetch != nullptr && !manifestsFetch->isDone(); }

    // Per model group (0: the first model, 1: the others). Filled once the
    // manifests are read (under runMutex), read-only afterwards.
    std::array<Table, 2> packageVersions;
    std::array<Table, 2> packageUrls;
    std::array<Table, 2> packageMd5s;
    std::array<juce::URL, 2> manifestUrls;

    LumaraDevices& lumaraDevices;

    // Starts a run for the console numbered deviceId in LumaraDevices (the
    // low half of its session UID). Message thread only.
    void StartUpdate(int deviceId);

    // What keeps a run for the console from its package: none when the
    // manifest of its model names the package of its channel with a usable
    // MD5 and an address to fetch it from. Message thread only.
    UpdateFailure packageProblemFor(int deviceId) const;

    // One step of the state machine: the pause until the next, or -1 when
    // the run has ended. The thread's (or, without one, the holder's).
    int Step();

    Stage GetStage() const { return static_cast<Stage>(stage.load()); }
    static State publicStateOf(Stage s);

    // A report from the console; message thread only.
    void HandleOscMessage(const juce::OSCMessage& message);

    // The console's version packed as major << 16 | minor << 8 | patch from
    // "major.minor.patch[.build]", each part read as atoi reads it (low 8
    // bits); nullopt with fewer than three parts.
    static std::optional<std::uint32_t> packedConsoleVersion(const juce::String& text);

    // The updater's own links, for tests.
    Osc::TcpConnection& oscLink() { return *link; }
    LumaraSFTPClient& fileTransfer() { return *transfer; }
    // Where the package is kept.
    const std::string& packageFolderPath() const { return folderPath; }

private:
    struct Download;
    // The package a console's run takes, by its model group and channel.
    struct PackageFiles
    {
        int channel = 0;
        std::string md5; // lower-case hexadecimal; empty: none usable
        juce::String url;
    };
    // Under runMutex.
    PackageFiles packageFilesFor(const juce::String& updateMode, bool secondModel) const;

    void ReadManifest(int group, const Manifest& manifest, FirmwareTables& tables);
    void OnTargetChanged(int deviceId);
    void OnUploadProgress(float value);
    void OnUploadDone(const juce::String& localPath, const juce::String& remotePath, int type);
    void OnUploadFailed(int type);
    void OnOldConsoleTick();

    // Updater thread.
    void preparePackage();
    void awaitDownload();
    void awaitUpload();
    void awaitInstall();
    void finish();
    bool stageTimedOut() const;
    void postProgress(double value);

    // Message thread.
    void queueUpload(const juce::String& localPath);
    void sendReady();

    // Moves from one stage to another; false when another thread moved first.
    bool moveStage(Stage from, Stage to);
    void setStage(Stage to);
    // From a stage to Failed, for why (unless another thread moved first).
    void fail(Stage from, UpdateFailure why);

    void threadLoop();

    const LumaraFirmwareUpdaterOptions options;
    Clock& clock;
    HttpsFetcher* fetcher = nullptr;
    std::string folderPath;

    std::unique_ptr<Osc::TcpConnection> link;
    std::unique_ptr<LumaraSFTPClient> transfer;
    ClockTimer oldConsoleClock;

    std::atomic<std::int32_t> stage { Idle };
    std::atomic<UpdateFailure> cause { UpdateFailure::none };
    std::atomic<std::int64_t> stageSinceMs { 0 };
    std::atomic<bool> uploadDone { false }, uploadFailed { false }, uploadStarted { false };
    std::atomic<bool> readyPosted { false };
    // The upload folder was listed (or could not be) since the run began,
    // so the package's name is chosen from what the folder holds now.
    std::atomic<bool> listingSettled { false };
    std::atomic<std::int32_t> installCounter { 0 };
    std::atomic<bool> installFailed { false }, installDone { false };

    // What a run is about, set by StartUpdate and OnTargetChanged on the
    // message thread and read by the step under runMutex.
    mutable std::mutex runMutex;
    int channel = 0;
    bool secondModel = false;
    bool oldConsole = true;
    juce::String remotePath;
    juce::String packagePath;
    std::string expectedMd5; // lower-case hexadecimal; empty: the manifest names none usable

    std::unique_ptr<Download> download; // updater thread

    std::vector<sigslot::scoped_connection> links;
    MessageThreadPoster poster;
    std::unique_ptr<ManifestsFetch> manifestsFetch;

    std::mutex wakeMutex;
    std::condition_variable wake;
    bool registered = false;
    bool stopping = false;
    std::thread worker;
};
