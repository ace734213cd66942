// The jobs on a transmitter's storage: a backup of its volume into a new
// folder on the user's Desktop, and the format of its storage.
#pragma once

#include "devices/wireless/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HidDeviceHandle;

namespace storage {
class MountTable;
class BlockDeviceMap;
} // namespace storage

struct Airlet2BackUpOptions
{
    // What one slice of the shared thread copies at most, in bytes (every
    // file or folder begun counts as fileCostBytes); 0 copies the whole
    // volume in one slice, stalling the thread's other clients meanwhile.
    std::size_t copyBytesPerSlice = std::size_t(4) << 20;
    // The date and time in the folder name for a wall-clock instant; empty:
    // the user's locale, short date and short time.
    std::function<std::string(std::int64_t wallMs)> dateText;
    // Where the transmitter's volume is looked for; null: the system's.
    storage::MountTable* mounts = nullptr;
    storage::BlockDeviceMap* blocks = nullptr;

    static constexpr std::size_t fileCostBytes = std::size_t(32) << 10;
};

class Airlet2BackUp final : public Airlet2Job
{
public:
    enum State : int
    {
        idle = 0,
        waitingForDevice = 1,
        askingForStorage = 2,
        lettingVolumeMount = 3,
        lookingForVolume = 4,
        copying = 5,
        copied = 6,
        failed = 7,
    };

    // desktop: where backup folders go; empty: the user's desktop folder
    // (none, and the run fails, while $HOME is set but not an absolute path).
    Airlet2BackUp(HidDevices& hidDevices, juce::TimeSliceThread& thread, juce::File desktop = {},
                  Airlet2BackUpOptions options = {});
    ~Airlet2BackUp() override;

    sigslot::signal_st<> started;
    sigslot::signal_st<State> finished;

    // Message thread. Ignored while a run has not sent its end notice.
    void Start(int deviceId);
    State state() const { return State(currentState.load()); }

    int useTimeSlice() override;

private:
    class TreeCopy;

    void waitForDevice();
    void askForStorage();
    void lookForVolume();
    void copyStep();
    void end(State finalState);

    std::int64_t elapsedMs() const;

    enum StorageAnswer : int
    {
        notAsked,
        asked,
        refused,
        enabled,
    };

    const Airlet2BackUpOptions options;
    const juce::File desktopFolder; // empty: the user's, looked up per run
    std::atomic<int> currentState { idle };
    std::atomic<int> runDevice { -1 };
    std::atomic<std::int64_t> clockMs { 0 };
    std::atomic<int> storageAnswer { notAsked };

    // Job thread only, while a run is on.
    juce::String unitSerial;
    juce::String mountPoint;
    juce::String folderPath;
    std::unique_ptr<TreeCopy> copy;
};

class Airlet2DiskFormatter final : public Airlet2Job
{
public:
    enum State : int
    {
        idle = 0,
        checkingDevice = 1,
        sendingFormat = 2,
        waitingForDevice = 3,
        failed = 4,
        formatted = 5,
    };

    Airlet2DiskFormatter(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2DiskFormatter() override;

    sigslot::signal_st<State> started;
    sigslot::signal_st<State> finished;

    // Message thread. Ignored while a run has not sent its end notice.
    void Start(int deviceId);
    State state() const { return State(currentState.load()); }

    int useTimeSlice() override;

private:
    void sendFormat(int deviceId);

    std::atomic<int> currentState { idle };
    std::atomic<int> runDevice { -1 };
    std::atomic<std::int64_t> clockMs { 0 };
    std::unique_ptr<HidDeviceHandle> handle; // job thread
};

// The folder name part of a date text: "/", ":" and control characters
// become "-", everything else stays; at most maxBytes of UTF-8, cut
// between characters.
juce::String backUpFolderDateText(const juce::String& dateText, int maxBytes = 200);
