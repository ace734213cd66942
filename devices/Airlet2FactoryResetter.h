// Returns a wireless unit to its factory settings: a fixed list of default
// settings for its kind, one report a slice, most lists ending with a restart.
#pragma once

#include "devices/TransmitterJobs.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

class Airlet2FactoryResetter final : public Airlet2Job
{
public:
    enum State : int
    {
        idle = 0,
        starting = 1,
        sending = 2,
        failed = 3,
        reset = 4,
    };

    Airlet2FactoryResetter(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2FactoryResetter() override;

    sigslot::signal_st<State> started;
    sigslot::signal_st<State> finished;
    Property_Base<double> progress { 0.0 }; // the fraction of records sent

    // Message thread; set the target first.
    void Start();

    int useTimeSlice() override;

private:
    std::atomic<int> currentState { idle };
};
