// The jobs on a transmitter's storage: a backup of its volume into a new
// folder on the user's Desktop, and the format of its storage.
#pragma once

#include "devices/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

class HidDeviceHandle;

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

    // desktop: where backup folders go; empty: the user's desktop folder.
    Airlet2BackUp(HidDevices& hidDevices, juce::TimeSliceThread& thread, juce::File desktop = {});
    ~Airlet2BackUp() override;

    sigslot::signal_st<> started;
    sigslot::signal_st<State> finished;

    // Message thread.
    void Start(int deviceId);
    State state() const { return State(currentState.load()); }

    int useTimeSlice() override;

private:
    std::atomic<int> currentState { idle };
    std::atomic<int> runDevice { -1 };
    juce::File desktopFolder;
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

    // Message thread.
    void Start(int deviceId);
    State state() const { return State(currentState.load()); }

    int useTimeSlice() override;

private:
    std::atomic<int> currentState { idle };
};
