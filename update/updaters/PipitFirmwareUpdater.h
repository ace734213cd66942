// The updater of the smallest wireless system (products 105, 106, 125 and
// 129). A kit is updated through the unit plugged in: up to three images of
// one zip archive go through it in one run, those of the two transmitters
// paired with it ("TX1", "TX2": report 65, 2016-byte chunks, 63 on old
// units) and its own ("RX": report 7, 1536-byte chunks at offsets the unit
// asks for). The unit restarts after each image and the run goes on with the
// next once it is listed again with its serial. A transmitter image whose
// version is current is left out unless SetRetryFlag asked for all three;
// the unit's own image is always sent, last.
//
// The archive is the downloader's when it holds one for the device, else the
// built-in one; entries are found by a fragment of their names and inflated
// into memory, at most maxEntryBytes each.
//
// FlashTarget, PrepareFirmware, SetRetryFlag and the slots run on the message
// thread, the state machine on the front object's thread "Firmware Updater".
#pragma once

#include "update/updaters/DeviceFirmwareUpdater.h"
#include "update/manifest/VersionTriple.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class PipitFirmwareUpdater final : public DeviceFirmwareUpdater
{
public:
    enum Stage : int
    {
        Idle = 0,
        Downloading = 1,
        AwaitDevice = 2,
        OpenSession = 3,
        TransferMainImage = 4,
        AwaitImageRestart = 5,
        SelectNextImage = 6,
        Failed = 7,
        Succeeded = 8,
    };

    // On the wire a slot travels as slot + 1.
    enum ImageSlot : int
    {
        TxImage1 = 0,
        TxImage2 = 1,
        RxImage = 2,
    };

    static constexpr const char* builtInArchiveName = "pipit_app_2.05_82a0acf3.zip";
    // The unit's firmware from which it takes its kit's images this way.
    static constexpr VersionTriple lowestUnitVersion { 0, 3, 0 };
    // A unit that is not back with its serial within this long of the
    // stage clock fails the run.
    static constexpr std::uint32_t stepLimitMs = 108000;
    // Failures of a run before the next one ends it.
    static constexpr int failuresAllowed = 4;
    // An image stated larger than this is refused, and so is one that
    // inflates to more or fewer bytes than stated; a larger archive is not
    // opened (its directory is read into memory).
    static constexpr std::int64_t maxEntryBytes = std::int64_t(64) << 20;
    static constexpr std::int64_t maxArchiveBytes = 4 * maxEntryBytes;
    static constexpr int rxChunkBytes = 1536;
    static constexpr int txChunkBytes = 2016;
    static constexpr int oldTxChunkBytes = 63;
    static constexpr int chunkAnswerTimeoutMs = 4000;
    static constexpr std::uint8_t txDataReport = 65;
    static constexpr std::uint8_t rxDataReport = 7;

    PipitFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~PipitFirmwareUpdater() override;

    // Message thread. Asks the unit for its two transmitter images' versions
    // (up to 2 s each) unless the run fails at once.
    void FlashTarget() override;
    // Message thread: the downloader's archive for the device, else the
    // built-in one; imageReady also without one, so the flash that follows
    // fails.
    void PrepareFirmware(int deviceId) override;
    // Message thread: the next FlashTarget sends all three images.
    void SetRetryFlag() override;
    // Message thread: PrepareFirmware with the given archive.
    void PrepareFirmwareFrom(int deviceId, std::unique_ptr<juce::InputStream> archive);

    // Message thread: the images of the last FlashTarget, in order.
    std::vector<ImageSlot> plannedImages() const;

    // Updater thread.
    int useTimeSlice() override;

    // Message thread: the archive PrepareFirmware would take.
    static UpdateFailure imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& firmwareData);

    // What a transfer takes by the plugged unit's firmware version.
    static int chunkBytesFor(ImageSlot slot, VersionTriple unit);
    static int pauseAfterChunkMs(ImageSlot slot, VersionTriple unit);
    // The fragment that names the image's archive entry, by the plugged
    // unit's product id.
    static const char* entryFragmentFor(ImageSlot slot, std::uint16_t productId);
    static const char* labelOf(ImageSlot slot);

private:
    struct Archive;

    // How the unit answered one chunk.
    struct ChunkAnswer
    {
        enum Kind
        {
            none,    // no answer in time, or an answer of another kind
            moveOn,  // 'A' or 'C': next offset in bytes 2..5
            finished // 'S': result code in byte 1
        };
        Kind kind = none;
        std::uint8_t code = 0;
        std::int64_t offset = 0;
    };

    State publicStateOf(int stage) const override;

    // Updater thread.
    void awaitDevice();
    void StartFirmwareUpdate();
    // Why the image did not go through; none when it did.
    UpdateFailure OtaProgramFile();
    void awaitImageRestart();
    void selectNextImage();
    void finish(int final);
    // Failure rule of the session and transfer steps, failing for why: true
    // when it ended the run.
    bool failure(bool afterTransfer, UpdateFailure why);
    bool ResetFromNormalMode();
    ChunkAnswer awaitChunkAnswer(int id);
    bool isTargetBack() const;
    void hold();

    // Any thread.
    bool ImagePresent(int deviceId, ImageSlot slot);
    // The 'U' query: the image's version word, none when not answered whole.
    std::optional<std::uint32_t> queryVersionWord(int deviceId, ImageSlot slot);
    std::shared_ptr<Archive> currentArchive() const;
    static std::shared_ptr<Archive> openArchive(std::unique_ptr<juce::InputStream> stream);
    // found: an entry of the name is there (what it holds may still be refused).
    static std::optional<std::vector<std::uint8_t>> readEntry(Archive& archive, const char* fragment,
                                                              bool* found = nullptr);

    // Message thread.
    bool ImageNeedsUpdate(ImageSlot slot);
    void OnTargetChanged(int deviceId);
    void OnPausedChanged(bool value);

    mutable std::mutex archiveMutex;
    std::shared_ptr<Archive> archive;
    std::atomic<std::uint32_t> stepClock;
    std::atomic<bool> pausedNow { false };
    std::atomic<bool> fullUpdate { false };

    // The run's own state: set by FlashTarget before the run is registered,
    // then the updater thread's.
    std::unique_ptr<HidDeviceHandle> heldDevice;
    std::array<std::uint8_t, 16> commandReply {};
    int failCount = 0;
    int slotAttempts = 0;
    int presenceRetries = 0;
    int currentImage = RxImage;
    std::vector<ImageSlot> imageList;
};
