// The diagnostics wizard's checks of a wireless unit: firmware integrity,
// memory and settings, and a button test that waits for a press.
#pragma once

#include "devices/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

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
        passed = 19,
        cancelled = 20,
        failed = 21,
    };

    Airlet2Checker(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2Checker() override;

    sigslot::signal_st<> started;
    sigslot::signal_st<State> finished;
    Property_Base<double> progress { 0.0 };
    // Written by the wizard before the memory-and-settings run; never read here.
    bool massStorageCheck = false;

    // Message thread.
    void Start(int mode, int firstState);
    void Cancel();
    // The results of the last run, for after finished.
    juce::StringArray messages() const;

    int useTimeSlice() override;

private:
    std::atomic<int> currentState { idle };
    std::atomic<int> currentMode { idleMode };
    juce::StringArray results;
};
