// The one source of firmware images for the device updaters: the three
// update manifests fetched at start-up (each read once, when fetched), the
// newest firmware of each product,
// the choice between the update server's archive and the image built into
// the program, and the download of that archive with its MD5 file into a
// private cache, checked before it is handed out.
//
// The download machine runs as a time-slice client on its own thread
// "Firmware File Downloader", registered only while a run is on; the
// transfer itself runs on a worker of the run, which the slices watch.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "engine/HidDevices.h"
#include "update/firmware/UpdateFailure.h"
#include "update/manifest/Manifest.h"
#include "update/manifest/VersionTriple.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class Clock;
class FirmwareImageTable;
class HttpsFetcher;
class MessageThreadPoster;

struct FirmwareDataOTAOptions
{
    // Where archives come from; null: a fetcher of the system's own
    // (LinuxHttpsFetcher), made by the object.
    HttpsFetcher* fetcher = nullptr;
    // Every time-out (the 180 s watchdog); null: the system clock.
    Clock* clock = nullptr;
    // The private cache; empty: $XDG_CACHE_HOME/Kelm/Mixara App/firmware.
    std::string cacheFolder;
    // The built-in images; null: FirmwareImageTable::builtIn().
    const FirmwareImageTable* images = nullptr;
    // The largest archive taken; a larger one fails the run before it fills
    // the disk.
    std::uint64_t maxArchiveBytes = std::uint64_t(2) << 30;
    // False: the thread is made but never started, and tests call
    // useTimeSlice themselves.
    bool startThread = true;
};

// The digest an MD5 file names, as it is compared: white space trimmed at
// both ends, lower case.
std::string md5FileDigest(std::string_view text);

class FirmwareDataOTA : public juce::TimeSliceClient
{
public:
    enum State : int
    {
        Idle = 0,
        FetchMd5 = 1,
        WaitMd5 = 2,
        FetchArchive = 3,
        WaitArchive = 4,
        Verify = 5,
        Failed = 6,
        Ready = 7,
    };

    // The watchdog of a run's two transfers, each from the stamp before it.
    static constexpr std::int64_t watchdogMs = 180000;

    // allowNonConsoleDownloads: server firmware may be used for products
    // other than the consoles. The manifests are those fetched at start-up,
    // empty when a fetch failed.
    FirmwareDataOTA(bool allowNonConsoleDownloads, Manifest devicesManifest, Manifest consoleManifest,
                    Manifest compactConsoleManifest, FirmwareDataOTAOptions options = {});
    // Stops a running transfer (back within about a second); nothing that
    // was posted runs afterwards. The cache files stay.
    ~FirmwareDataOTA() override;

    FirmwareDataOTA(const FirmwareDataOTA&) = delete;
    FirmwareDataOTA& operator=(const FirmwareDataOTA&) = delete;

    // The archive download's progress (bytes / total, 0..1), set on the
    // message thread (posted, coalesced). Not reset when a run starts.
    Property_Base<double> Progress { 0.0 };
    // Message thread: a run began (posted by PrepareForDevice) and a run
    // ended, successful or not (posted once per run).
    sigslot::signal_base<std::recursive_mutex> DownloadStarted;
    sigslot::signal_base<std::recursive_mutex> DownloadFinished;
    // Inside PrepareForDevice, on its caller's thread: nothing to download.
    sigslot::signal_base<std::recursive_mutex> NoDownloadNeeded;

    // The manifests and the permission they came with, as constructed and
    // then as TakeManifests replaced them. Any thread.
    struct Manifests
    {
        bool allowNonConsoleDownloads = false;
        Manifest devices, console, compactConsole;
    };
    std::shared_ptr<const Manifests> manifests() const;
    // Message thread: the manifests that came after start-up went on
    // without them (as with an unreachable server).
    void TakeManifests(bool allowNonConsoleDownloads, Manifest devicesManifest, Manifest consoleManifest,
                       Manifest compactConsoleManifest);

    // --- queries (any thread, but GetLatestFirmwareVersion) ---------------------

    // Message thread only. The newest firmware the program would install:
    // the built-in version for a product that may not take server firmware,
    // else the server's unless the built-in image is newer (recorded for the
    // product, so the next PrepareForDevice and TakeFirmwareImage use the
    // built-in image). 0.0.0 without a device, or with an empty or refused
    // devices manifest.
    VersionTriple GetLatestFirmwareVersion(const std::optional<HidDeviceInfo>& device);

    // Server firmware may be used for the product.
    bool IsEligibleForServerFirmware(std::uint16_t productId) const;

    // The product table's manifest member ("" for none) and release channel.
    static juce::String GetManifestName(std::uint16_t productId);
    static juce::String GetReleaseChannelKey(std::uint16_t productId);

    // The built-in image's version; 0.0.0 when the product has none or the
    // image is not in this object's table.
    VersionTriple GetBuiltInVersion(std::uint16_t productId) const;
    // A stream over the product's built-in image (not copied): useOlderImage
    // picks the older of two; none where the product has no such image.
    std::unique_ptr<juce::MemoryInputStream> GetBuiltInImage(std::uint16_t productId, bool useOlderImage) const;
    // The built-in image (archive) of the given resource name, for the
    // updaters that open theirs by name.
    std::unique_ptr<juce::MemoryInputStream> OpenBuiltInImage(const std::string& resourceName) const;
    bool HasBuiltInImage(const std::string& resourceName) const;

    // Message thread. Where TakeFirmwareImage takes the device's image from,
    // the rule PrepareForDevice follows too: the built-in image where the
    // product may not take server firmware or the built-in one is preferred,
    // else the server's.
    bool TakesBuiltInImage(std::uint16_t productId) const;
    // Message thread. The server's image can be had for the device: a
    // verified archive is held for it, or its manifest names both files.
    bool OffersServerImage(const HidDeviceInfo& device) const;
    // Message thread. What keeps TakeFirmwareImage from giving the device an
    // image once PrepareForDevice has run: none when one can be had.
    UpdateFailure ImageProblem(const std::optional<HidDeviceInfo>& device) const;
    // Any thread. Why the last run failed, when it was fetching for this
    // device's product and serial; none after a run that ended with the
    // archive, for another device, or before any run.
    UpdateFailure DownloadFailure(const std::optional<HidDeviceInfo>& device) const;

    // --- a run (message thread only) ------------------------------------------

    // Chooses the files for the device and (re)starts the download machine:
    // DownloadStarted is posted and, when the run ends, DownloadFinished.
    // NoDownloadNeeded is raised at once instead when the built-in image is
    // preferred, the product may not take server firmware, or skipDownload.
    // Nothing at all without a device.
    void PrepareForDevice(const std::optional<HidDeviceInfo>& device, bool skipDownload);

    // The image for the device: the built-in one (newer of two) where the
    // product does not take server firmware or the built-in one is preferred;
    // else the verified archive of the last run, handed over once and only
    // to the product and serial it was fetched for; else none.
    std::unique_ptr<juce::InputStream> TakeFirmwareImage(const std::optional<HidDeviceInfo>& device);

    // The verified archive for the wireless updaters, which read it as a zip
    // themselves: under the same rules as TakeFirmwareImage's archive.
    bool HasDownloadedImageFor(const std::optional<HidDeviceInfo>& device) const;
    std::unique_ptr<juce::InputStream> TakeDownloadedImage(const std::optional<HidDeviceInfo>& device);

    // Any thread. The cache files (for the console updater, which copies
    // both to the console): the verified archive and its MD5 file of the
    // last run.
    juce::File CachedArchiveFile() const;
    juce::File CachedMd5File() const;
    // Any thread. The MD5 digest (lower-case hexadecimal) that the last run
    // checked its archive against, when that run ended with the archive and
    // fetched it for this device's product and serial; empty otherwise. It
    // stays when the archive is taken, and goes when the next run begins.
    std::string VerifiedArchiveDigest(const std::optional<HidDeviceInfo>& device) const;

    State state() const { return State(currentState.load()); }

    int useTimeSlice() override;

private:
    class Run;
    struct Addresses
    {
        std::string md5Url;
        std::string archiveUrl;
        std::uint16_t productId = 0;
        std::string serial;
    };
    struct HeldImage
    {
        std::unique_ptr<juce::InputStream> stream;
        std::uint16_t productId = 0;
        std::string serial;
    };

    Clock& clock() const;
    const FirmwareImageTable& images() const;
    // Message thread: the files of the device's firmware from its manifest;
    // empty addresses when there is none.
    Addresses addressesFor(const HidDeviceInfo& device) const;

    // Downloader thread: one step of the machine in state s of the run of
    // that generation; answers the next state.
    State step(State s, std::uint64_t generation, const Addresses& addresses);
    // Downloader thread: the run fails for why.
    State fail(UpdateFailure why);
    State fetchMd5(std::uint64_t generation, const Addresses& addresses);
    State awaitTransfer(State waiting, State next);
    State fetchArchive();
    State verify(std::uint64_t generation);
    // Ends the run of that generation unless a newer one has begun.
    void endRun(std::uint64_t generation);
    // Any thread: the newest value reaches Progress on the message thread,
    // with at most one post pending.
    void postProgress(double value);

    FirmwareDataOTAOptions options;
    mutable std::mutex manifestsMutex;
    std::shared_ptr<const Manifests> taken;
    std::unique_ptr<HttpsFetcher> ownFetcher;
    HttpsFetcher* fetcher = nullptr;
    std::string cacheFolderPath;
    std::map<std::uint16_t, bool> preferBuiltIn; // message thread
    std::atomic<int> currentState { Idle };

    // Shared by PrepareForDevice and the slices.
    mutable std::mutex runMutex;
    std::uint64_t runGeneration = 0; // one more for every run begun
    Addresses runAddresses;          // of the newest run
    std::int64_t watchdogStamp = 0;
    HeldImage downloadedImage;
    struct VerifiedDigest
    {
        std::string digest;
        std::uint16_t productId = 0;
        std::string serial;
    };
    VerifiedDigest verifiedDigest;
    struct Failure
    {
        UpdateFailure why = UpdateFailure::none;
        std::uint16_t productId = 0;
        std::string serial;
    };
    Failure lastFailure;
    // Why the run in hand fails: downloader thread only.
    UpdateFailure failing = UpdateFailure::none;
    // A run's files and transfer: downloader thread only (and the destructor
    // once the object is off the thread).
    std::unique_ptr<Run> run;

    std::atomic<double> latestProgress { 0.0 };
    std::atomic<bool> progressPending { false };

    std::unique_ptr<MessageThreadPoster> poster;
    std::unique_ptr<juce::TimeSliceThread> downloadThread;
};
