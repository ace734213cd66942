// The updater of the audio consoles and the streaming console, whose new
// operating system is no image sent over HID: the console is asked for its
// version ('V') and told to show its storage as a USB disk ('M'); the
// archive and its MD5 file that the downloader verified are copied from its
// private cache to the root of that volume, each checked against the digest
// the download verified; the volume is flushed and ejected, and 'U' makes
// the console install them. The run then follows the console through its
// restart until it is listed again with the same serial and no volume.
//
// FlashTarget, PrepareFirmware, SetRetryFlag and the slots run on the
// message thread, the state machine and the copy on the front object's
// thread "Firmware Updater".
#pragma once

#include "update/updaters/DeviceFirmwareUpdater.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace storage {
class BlockDeviceMap;
class MountTable;
class VolumeEjector;
} // namespace storage
namespace usb {
class Registry;
}

// What the console updater reaches of the system's storage; a null member:
// the system's own (mount table, block devices, USB list, disk tools).
struct ConsoleStorageServices
{
    storage::MountTable* mounts = nullptr;
    storage::BlockDeviceMap* blocks = nullptr;
    usb::Registry* registry = nullptr;
    storage::VolumeEjector* ejector = nullptr;
};

// One checked copy of the two update files, as the console updater makes it.
struct ConsoleUpdateCopy
{
    std::string cacheFolder;  // the downloader's private cache: both files are read there
    std::string volumeFolder; // where both go, under the same names
    std::string md5Name = "archive.md5";
    std::string archiveName = "archive.tar.gz";
    std::string expectedDigest; // lower-case hexadecimal, as the download verified it
    // On the copying thread: each file's share copied, 0 at its start, 1 at its end.
    std::function<void(double)> progress;
    // Asked before each file and after the last: false ends the copy.
    std::function<bool()> volumeStillThere;
};

// The MD5 file, then the archive: each opened in the cache only as a regular
// file of ours and no link; a file or link of the name on the volume is
// removed first, never followed, and the copy made new there (no link
// followed, the folder itself no link). The MD5 file must hold the digest
// (blanks around it and letter case aside) and the archive's bytes, hashed
// as they are copied, must give it; each copy is synced before it counts,
// and an archive the check refuses is removed from the volume again. True
// only when both copies are whole and checked; else why, when asked, names
// the cause.
bool copyConsoleUpdateFiles(const ConsoleUpdateCopy& copy, UpdateFailure* why = nullptr);

class Mixara2FirmwareUpdater final : public DeviceFirmwareUpdater
{
public:
    enum Stage : int
    {
        Idle = 0,
        Downloading = 1,
        Connect = 2,
        AwaitNormalMode = 3,
        RequestMassStorage = 4,
        AwaitVolume = 5,
        Reopen = 6,
        CopyFiles = 7,
        AwaitDisconnect = 8,
        AwaitReconnect = 9,
        Failed = 10,
        Succeeded = 11,
    };

    static constexpr std::uint8_t commandReport = 1;
    static constexpr std::size_t commandLength = 63;
    static constexpr int replyTimeoutMs = 2000;
    // A 'V' reply without a version is followed by this many further waits.
    static constexpr int versionWaits = 4;
    static constexpr int versionWaitMs = 250;
    static constexpr int versionRetryPauseMs = 2000;
    static constexpr int ejectPauseMs = 1000;
    static constexpr std::uint32_t volumeLimitMs = 30000;
    static constexpr std::uint32_t stageLimitMs = 360000;
    static constexpr int sliceMs = 500;
    // The install's share of the progress bar, from 0.5 to 1, takes this long.
    static constexpr double installMs = 150000.0;
    static constexpr const char* volumeName = "NO NAME";

    Mixara2FirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData,
                           ConsoleStorageServices storage = {});
    ~Mixara2FirmwareUpdater() override;

    // Message thread.
    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override;

    // Updater thread.
    int useTimeSlice() override;

    // Message thread: a console takes only an archive the download checked.
    static UpdateFailure imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& firmwareData);

    // Any thread. The mount point of the console's volume: the first mount
    // whose source is on a disk of the USB device with the console's serial
    // and whose mount point holds "NO NAME" or whose FAT label is "NO NAME"
    // or empty (the desktop mounts such a volume under its serial); a mount
    // hidden by a later one at the same point counts as gone. "" for none,
    // for a device not listed and for an unreadable mount list.
    std::string findConsoleVolume(int deviceId) const;

private:
    struct Volume
    {
        std::string mountPoint;
        std::string source;
        bool operator==(const Volume&) const = default;
    };

    State publicStateOf(int stage) const override;

    // Updater thread.
    bool QueryVersion();
    bool SendCommand(std::uint8_t command);
    // The next input report of the command report within timeoutMs, in
    // reply (reports of other ids are dropped): its length, at most the
    // reply's; none when nothing came or the device left.
    std::optional<std::size_t> awaitReport(int id, int timeoutMs);
    bool carriesVersion(std::size_t length) const;
    bool LocateVolume();
    bool HasNoVolume();
    // The target is listed with the serial the run began with: that serial.
    std::optional<std::string> consoleSerial() const;
    // Why the files did not reach the console or it did not take them; none when it did.
    UpdateFailure copyAndInstall();
    bool stillMounted(const Volume& volume, const std::string& serial) const;
    void replaceHandle();
    void closeHandle();
    void postProgress(double value);
    void finish(Stage final);
    Volume searchVolume(const std::string& serial) const;

    // Message thread.
    void OnTargetChanged(int deviceId);
    void OnDeviceAdded(int deviceId);
    void OnPausedChanged(bool value);

    Volume currentVolume() const;
    void setVolume(Volume v);
    std::string verifiedDigest() const;

    // The system's own where the services named none (the ejector works
    // through the mount table and block devices).
    std::unique_ptr<storage::MountTable> ownMounts;
    std::unique_ptr<storage::BlockDeviceMap> ownBlocks;
    std::unique_ptr<usb::Registry> ownRegistry;
    storage::MountTable& mounts;
    storage::BlockDeviceMap& blocks;
    usb::Registry& registry;
    std::unique_ptr<storage::VolumeEjector> ownEjector;
    storage::VolumeEjector& ejector;

    std::atomic<std::uint32_t> stageClock;
    mutable std::mutex handleMutex;
    std::unique_ptr<HidDeviceHandle> handle;
    mutable std::mutex volumeMutex;
    Volume volume;
    std::int64_t copyTimeMs = 0;                      // updater thread
    std::array<std::uint8_t, commandLength> reply {}; // updater thread
    std::atomic<bool> pausedNow { false };
    std::atomic<bool> retry { false };
    mutable std::mutex imageMutex;
    std::unique_ptr<juce::InputStream> image; // handed over; the console reads its copy
    std::string digest;                       // what the download verified the archive against
    std::atomic<double> latestProgress { 0.0 };
    std::atomic<bool> progressPending { false };
    sigslot::scoped_connection deviceAddedLink;
};
