// The diagnostics wizard's checks of a wireless unit: firmware integrity,
// memory and settings, and a button test that waits for a press.
//
// One run at a time: Start registers the job with its thread, every slice
// checks that the unit is still there and takes one step, and the end notice
// unregisters it on the message thread and emits finished. The messages of a
// run are read after finished.
#pragma once

#include "devices/wireless/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ButtonBridgeProbe;

class Airlet2Checker final : public Airlet2Job
{
public:
    enum Mode : int
    {
        firmwareIntegrity = 0,
        memoryAndSettings = 1,
        buttonTest = 2,
        idleMode = 3,
    };
    enum State : int
    {
        idle = 0,
        firmwareUpdateFlag = 2, // first state of firmwareIntegrity
        pause = 3,
        otaRunningQuery = 4,
        batteryProfile = 5, // first state of memoryAndSettings
        radioIdRead = 6,
        radioIdWrite = 7,
        radioIdReread = 8,
        massStorageMount = 9, // reached by no start of the wizard
        massStorageDetect = 10,
        buttonStep0 = 11, // the button test's first state is buttonStep0 + step
        buttonStep5 = 16,
        waitingForPress = 17,
        waitingForMinimumRun = 18,
        passed = 19,
        cancelled = 20,
        failed = 21,
    };
    // What ReportResult appends to the messages.
    enum Result : int
    {
        deviceNotConnected = 0,
        commsFailure = 1,
        firmwareUpdateFlagSet = 2,
        otaRunning = 4,
        invalidBatteryProfile = 5,
        invalidRadioId = 6,
        massStorageMountError = 7,
        massStorageDetectionError = 8,
        buttonBridgeFailed = 9,
        unknown = 11,
    };
    static juce::String resultText(int code);

    // Empty members take the system's: getrandom(2) for the radio id written
    // over an invalid one, and the mounted FAT volume of a transmitter's disk
    // by its serial number.
    struct Options
    {
        std::function<std::uint32_t()> randomRadioId;
        std::function<std::string(const std::string& serialNumber)> findVolume;
    };

    Airlet2Checker(HidDevices& hidDevices, juce::TimeSliceThread& thread, Options options = Options());
    ~Airlet2Checker() override;

    sigslot::signal_st<> started;
    sigslot::signal_st<State> finished;
    Property_Base<double> progress { 0.0 };
    // Written by the wizard before the memory-and-settings run; never read here.
    bool massStorageCheck = false;

    // Message thread.
    void Start(int mode, int firstState);
    // The next slice, run at once, ends the run as cancelled.
    void Cancel();
    // The results of the last run, for after finished.
    juce::StringArray messages() const;

    // Any thread; for the wizard's display and for tests.
    int state() const { return currentState.load(); }
    int mode() const { return currentMode.load(); }

    int useTimeSlice() override;

    // A run's pace; the button test's steps and press wait poll every 1 ms.
    static constexpr int sliceMs = 500;
    static constexpr int buttonSliceMs = 1;
    static constexpr int minimumRunMs = 5000;

private:
    void ReportResult(int code);
    int resultCount() const;
    void dropResultsFrom(int index);
    void endRun(int finalState);
    bool checkDevice(int deviceId);
    int firmwareIntegrityStep(int state, int deviceId);
    int memoryAndSettingsStep(int state, int deviceId);
    int buttonTestStep(int state, int deviceId, int& interval);
    int minimumRunStep() const;
    int radioIdStep(int state, int deviceId);
    bool writeRadioId(int deviceId, std::uint32_t value);
    int massStorageMountStep(int deviceId);
    int massStorageDetectStep();

    Options options;
    std::atomic<int> currentState { idle };
    std::atomic<int> currentMode { idleMode };
    std::atomic<bool> cancelRequest { false };
    std::atomic<int> runDevice { -1 };
    // How many results there were before the last step ran (-1: none ran).
    std::atomic<int> lastStepResults { -1 };
    // Set by Start, cleared by the run's last slice: slices that come before
    // the end notice has unregistered the job do nothing.
    std::atomic<bool> running { false };
    std::atomic<std::int64_t> runStartMs { 0 };

    // Job thread only.
    juce::String serialNumber;
    std::unique_ptr<ButtonBridgeProbe> probe;
    std::optional<std::int64_t> massStorageSinceMs;
    // The mount request runs on the message thread (the device object it
    // builds lives there); its outcome comes back here.
    enum class MountOutcome : int
    {
        none,
        pending,
        mounted,
        refused,
    };
    std::atomic<MountOutcome> mountOutcome { MountOutcome::none };

    mutable std::mutex resultsMutex;
    juce::StringArray results;
};
