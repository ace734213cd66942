// The updaters of the second-generation wireless systems (Airlet 2 and 3,
// Minnow, Vesper, Sedge, Shrike, the CorvidII kit): one step machine and a
// model class per system, built by the front object by product id.
//
// A unit takes up to three images from one zip archive (the downloaded one,
// or the model's built-in one): a radio image and, on first-generation
// Airlet 2 units, a DSP image, both Intel HEX written segment by segment
// through the loader channel after a CRC-32 check, and a main image streamed
// in 1536-byte chunks at offsets the unit asks for, then committed ('Z'),
// confirmed ('7') and restarted ('Y'). A failed step counts against the
// job's retries; the sixth failure ends the pass Failed.
//
// The archive is untrusted: at most maxArchiveEntries entries, each inflated
// to at most maxEntryBytes, entry names only matched against fragments,
// never used as paths.
//
// FlashTarget, PrepareFirmware and the slots run on the message thread; the
// step machine and every helper it calls on the front object's thread
// "Firmware Updater". Waits inside a slice end once the unit is no longer
// listed; the pauses that let a unit restart are the slices' own pauses.
//
// The class spans two files:
//   WirelessFirmwareUpdater.cpp  the step machine, its helpers, the archive
//   WirelessUpdaterModels.cpp    the six models and their table
#pragma once

#include "update/updaters/DeviceFirmwareUpdater.h"
#include "update/updaters/WirelessLoaderChannel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class WirelessFirmwareUpdater : public DeviceFirmwareUpdater
{
public:
    enum Step : int
    {
        Idle = 0,
        Downloading = 1,
        AwaitDevice = 2,
        OpenSession = 3,
        AwaitTransmitterRestart = 4,
        UploadLoaderStep = 5,
        AwaitLoader = 6,
        WriteDspImage = 7,
        WriteRadioImage = 8,
        TransferMainImage = 9,
        ConfirmImage = 10,
        AwaitRestart = 11,
        Failed = 12,
        Succeeded = 13,
    };

    enum Role : std::int32_t
    {
        Receiver = 0,
        Transmitter = 1,
        Unknown = 2,
    };

    enum ImageKind : int
    {
        RadioRx = 0,
        RadioTx = 1,
        MainRx = 2,
        MainTx = 3,
        DspRx = 5,
        DspTx = 7,
    };

    static constexpr std::uint8_t updateReport = 1;
    static constexpr std::uint8_t mainImageReport = 7;
    static constexpr std::size_t commandBytes = 16;
    static constexpr std::size_t mainChunkBytes = 1536;
    // Bytes read of each answer to a main-image chunk.
    static constexpr std::size_t chunkAnswerBytes = 8;
    static constexpr int chunkAnswerMs = 4000;
    // AwaitDevice, AwaitTransmitterRestart, AwaitLoader, ConfirmImage and
    // AwaitRestart fail this long after the step clock.
    static constexpr std::int32_t stepLimitMs = 16500;
    // The sixth failure of a job ends its pass.
    static constexpr int retriesAllowed = 5;
    static constexpr int slicePauseMs = 1000;
    static constexpr int resetPauseMs = 6000;
    static constexpr int openTimeoutMs = 5000;
    static constexpr int commandTimeoutMs = 2000;
    static constexpr int radioPrepareTimeoutMs = 5000;
    // What the unit is given to restart after 'R' and 'Y', and after 'Z'.
    static constexpr int restartSettleMs = 1000;
    static constexpr int commitSettleMs = 5000;
    static constexpr int confirmPauseMs = 4000;
    static constexpr int passEndPauseMs = 500;

    // Limits on the untrusted archive. A larger archive, or one with more
    // entries, is no archive; a larger entry is refused.
    static constexpr std::int64_t maxArchiveBytes = std::int64_t { 256 } << 20;
    static constexpr int maxArchiveEntries = 256;
    static constexpr std::int64_t maxEntryBytes = std::int64_t { 64 } << 20;

    // What PrepareFirmware sets role to for a product.
    static Role roleOf(std::uint16_t productId);

    ~WirelessFirmwareUpdater() override;

    // Message thread.
    void FlashTarget() override;
    // The base behaviour: role from the device's product (nothing when it is not
    // listed). The models load their archive and raise imageReady.
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override {}

    // Updater thread.
    int useTimeSlice() override;

    // Any thread: what the job has come to.
    Role role() const { return currentRole.load(); }
    int retryCount() const { return retries.load(); }
    // The unit the job talks to: the target, or the id a first-generation
    // unit comes back under after its commit.
    int unitId() const { return unit.load(); }

    // The archive entry of the kind, inflating as it is read (the archive
    // stays alive with it); none without an archive or a matching entry.
    // Updater thread while a job runs.
    std::unique_ptr<juce::InputStream> OpenImageStream(ImageKind kind);

    // --- the models' hooks, base behaviour here -------------------------------
    // CanUpdateDevice and GetArchive on either thread; the others on the
    // updater thread.
    virtual bool CanUpdateDevice(int deviceId) = 0;
    virtual juce::StringArray RadioImageNamesRx() { return { "airlet2.5_nordic_rx" }; }
    virtual juce::StringArray RadioImageNamesTx() { return { "airlet2.5_nordic_tx" }; }
    virtual juce::StringArray MainImageNamesRx() { return {}; }
    virtual juce::StringArray MainImageNamesTx() { return {}; }
    virtual juce::StringArray DspImageNamesRx() { return { "ZelpoFp", "-no-nrf" }; }
    virtual juce::StringArray DspImageNamesTx() { return { "ZelpoPp", "-no-nrf" }; }
    virtual std::shared_ptr<juce::ZipFile> GetArchive() = 0;
    virtual bool NeedsPrepareCommand() { return false; }
    virtual bool OpenCarriesFlag() { return true; }
    virtual bool UsesLoaderPath() { return false; }
    virtual bool NeedsRadioPrepare() { return true; }
    virtual bool PauseBeforeConfirm() { return true; }
    virtual bool HasSecondPass() { return false; }
    virtual bool ResetBeforeUpdate() { return false; }
    virtual void OnDeviceFound() {}
    virtual void OnImagesStart() {}
    virtual void OnPassFinished(bool /*anotherPass*/) {}

protected:
    WirelessFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);

    State publicStateOf(int step) const override;

    // An archive as the model keeps it: replaced on the message thread,
    // read on the updater thread, alive while a stream of it is.
    class ArchiveSlot
    {
    public:
        void set(std::shared_ptr<juce::ZipFile> archive);
        std::shared_ptr<juce::ZipFile> get() const;

    private:
        mutable std::mutex mutex;
        std::shared_ptr<juce::ZipFile> zip;
    };

    // Message thread: a zip over the stream (which it owns), or none for no
    // stream, one of unknown or too large a length, or too many entries.
    static std::shared_ptr<juce::ZipFile> openArchive(std::unique_ptr<juce::InputStream> stream);
    // Message thread: the downloaded archive when the downloader holds one
    // for the listed device and flashMode takes downloads; none otherwise.
    std::unique_ptr<juce::InputStream> takeDownloadedArchive(int deviceId);
    // Message thread: a built-in archive by resource name.
    std::unique_ptr<juce::InputStream> builtInArchive(const char* resourceName) const;

    std::optional<HidDeviceInfo> unitRecord() const { return devices.GetDeviceInfo(unit.load()); }

private:
    // Message thread.
    void OnTargetChanged(int deviceId);
    void OnPausedChanged(bool value);

    // Updater thread: the steps.
    int awaitDeviceStep();
    int openSessionStep();
    int awaitTransmitterStep();
    int awaitLoaderStep();
    int imageStep(bool radio);
    int mainImageStep();
    int confirmStep();
    int awaitRestartStep();
    int passEndStep();

    // Updater thread: the job helpers.
    bool StartFirmwareUpdate();
    void ResetFromNormalMode();
    bool CommitImage();
    bool ConfirmImageCommand();
    bool RestartDevice();
    void UploadLoader();
    bool OtaProgramFile(const std::vector<std::uint8_t>& image);
    bool sendLoaderCommand(std::uint8_t command, const std::uint8_t* data, int len);
    bool VerifySegment(std::uint32_t address, std::vector<std::uint8_t>& bytes, bool& matches, bool radio);
    bool WriteSegment(ImageSegment& segment, bool radio, std::uint8_t flag1, bool eraseOnly, std::uint8_t flag3);

    // Retry rule of most steps: count why, then reset the unit and start
    // over at AwaitDevice, or fail the pass at the sixth failure.
    void countFailure(UpdateFailure why);
    // Retry rule of a failed image step: the DSP step again, the session
    // for the radio image.
    void countImageFailure(bool radio, UpdateFailure why);
    // The step clock of a wait that begins after the slice's pause of ms.
    void restartStepClockAfter(int ms);
    std::int32_t stepElapsedMs() const;
    // Posts stateChanged when the public state of a working step differs
    // from the one posted last.
    void showState(int step);

    enum class Entry
    {
        absent,
        refused,
        read,
    };
    // The entry of the kind read whole, at most maxEntryBytes.
    Entry readMainImage(ImageKind kind, std::vector<std::uint8_t>& bytes);
    // found: an entry matched (its stream may still be none); declaredBytes: its size as the archive claims it.
    std::unique_ptr<juce::InputStream> openEntry(ImageKind kind, bool& found, std::int64_t* declaredBytes = nullptr);

    // Waits up to ms, in short sleeps, while the unit is listed.
    void napWhileListed(int ms);
    bool isUnitListedWithSerial() const;
    void hold();
    void drop();
    // Posts the job's progress (below 0: indeterminate).
    void postProgress(double value);
    // The unit comes back under another id: the job follows it, and so does
    // targetId's value, without notification.
    void followUnit(int id);
    // Updater thread: the end of a job.
    void endJob(State result);

    std::array<std::uint8_t, commandBytes> commandReply {};
    std::uint32_t imageOffset = 0;
    std::atomic<bool> pausedNow { false };
    std::atomic<std::uint32_t> stepClock;
    std::unique_ptr<HidDeviceHandle> heldDevice;
    std::atomic<Role> currentRole { Unknown };
    std::atomic<int> retries { 0 };
    std::atomic<bool> resetPending { true };
    std::atomic<int> unit { -1 };
    std::atomic<bool> jobStarting { false };
    // Updater thread.
    WirelessLoaderChannel channel;
    double jobProgress = 0.0;
    int extraPauseMs = 0; // added to the slice's answer
    bool passResetSent = false;
    // The working state last posted through stateChanged; the end goes
    // through finished alone.
    std::optional<State> shownState;
};

// --- the models ------------------------------------------------------------

// The values that set the single-archive models apart.
struct WirelessModel
{
    const char* name;
    std::array<std::uint16_t, 2> productIds;
    const char* builtInArchive;
    const char* mainRx; // name fragment before "_ota"; null: no receiver image
    const char* mainTx;
    bool resetBeforeUpdate;
};

enum class WirelessModelId
{
    corvidII,
    airlet3,
    minnow,
    vesper,
    sedge,
    shrike,
};

const WirelessModel& wirelessModel(WirelessModelId id);

// A model of one archive: the downloaded one, or its built-in one.
class WirelessArchiveModelUpdater : public WirelessFirmwareUpdater
{
public:
    const WirelessModel& model;

    // Message thread: the archive PrepareFirmware would take for the model.
    static UpdateFailure imageProblem(const WirelessModel& model, const HidDeviceInfo& device,
                                      FirmwareDataOTA& firmwareData);

    void PrepareFirmware(int deviceId) override;
    bool CanUpdateDevice(int deviceId) override;
    juce::StringArray MainImageNamesRx() override;
    juce::StringArray MainImageNamesTx() override;
    std::shared_ptr<juce::ZipFile> GetArchive() override { return archive.get(); }
    bool ResetBeforeUpdate() override { return model.resetBeforeUpdate; }

protected:
    WirelessArchiveModelUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData,
                                const WirelessModel& model);

private:
    ArchiveSlot archive;
};

class MinnowFirmwareUpdater final : public WirelessArchiveModelUpdater
{
public:
    MinnowFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~MinnowFirmwareUpdater() override;
};

class VesperFirmwareUpdater final : public WirelessArchiveModelUpdater
{
public:
    VesperFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~VesperFirmwareUpdater() override;
};

class Airlet3FirmwareUpdater final : public WirelessArchiveModelUpdater
{
public:
    Airlet3FirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~Airlet3FirmwareUpdater() override;
};

class CorvidIIFirmwareUpdater final : public WirelessArchiveModelUpdater
{
public:
    CorvidIIFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~CorvidIIFirmwareUpdater() override;
};

// shrikeVariant: the SHRIKE TX transmitter under the second vendor id.
class SedgeFirmwareUpdater final : public WirelessArchiveModelUpdater
{
public:
    SedgeFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData,
                         bool shrikeVariant);
    ~SedgeFirmwareUpdater() override;

    const bool shrikeVariant;
};

// The first Airlet generation (30, 31 and, after their commit, 45, 46) and
// its 2.5 revision (41, 42). A first-generation unit below 2.0 is brought to
// 1.93 with the legacy archive, then to the main archive's firmware in a
// second pass of the same job; a failed first pass ends the job.
class Airlet2FirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    Airlet2FirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~Airlet2FirmwareUpdater() override;

    // Message thread: the archives of the device's passes and, for the
    // first generation, the loader programs.
    static UpdateFailure imageProblem(const HidDeviceInfo& device, FirmwareDataOTA& firmwareData);

    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    bool CanUpdateDevice(int deviceId) override;
    juce::StringArray RadioImageNamesRx() override;
    juce::StringArray RadioImageNamesTx() override;
    juce::StringArray MainImageNamesRx() override;
    juce::StringArray MainImageNamesTx() override;
    juce::StringArray DspImageNamesRx() override;
    juce::StringArray DspImageNamesTx() override;
    std::shared_ptr<juce::ZipFile> GetArchive() override;
    bool NeedsPrepareCommand() override { return !isGen25 && legacyFirmware; }
    bool OpenCarriesFlag() override { return isGen25; }
    bool UsesLoaderPath() override { return !isGen25; }
    bool NeedsRadioPrepare() override { return isGen25; }
    bool PauseBeforeConfirm() override { return isGen25; }
    bool HasSecondPass() override { return legacyPass && !secondPass; }
    void OnDeviceFound() override;
    void OnImagesStart() override;
    void OnPassFinished(bool anotherPass) override;

    // Any thread: the flags of the job.
    bool inLegacyPass() const { return legacyPass; }
    bool inSecondPass() const { return secondPass; }

private:
    void computeFlags(const std::optional<HidDeviceInfo>& record);

    ArchiveSlot mainArchive;
    ArchiveSlot gen25Archive;
    ArchiveSlot legacyArchive;
    std::atomic<bool> legacyPass { false };
    std::atomic<bool> secondPass { false };
    std::atomic<bool> isGen25 { false };
    std::atomic<bool> legacyFirmware { false };
    std::atomic<bool> firmwareAtLeast193 { false };
};
