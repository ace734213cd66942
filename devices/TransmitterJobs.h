// The jobs on a wireless transmitter's disk: backup, check, format and
// factory reset. Each is a time-slice client of the engine's background
// thread (not added by its constructor) aimed at one unit by its target.
//
// Placeholders until the disk jobs are built: they hold the target, the
// progress and the state that others bind to, and run nothing; useTimeSlice
// asks to be dropped from the thread at once.
#pragma once

#include "common/Property.h"

#include <juce_core/juce_core.h>

class HidDevices;

class Airlet2Job : public juce::TimeSliceClient
{
public:
    Airlet2Job(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2Job() override;

    Airlet2Job(const Airlet2Job&) = delete;
    Airlet2Job& operator=(const Airlet2Job&) = delete;

    // The HID id of the transmitter the job is for; -1: none.
    Property_Base<int> target { -1 };

protected:
    virtual void OnTargetChanged(int) {}
    int useTimeSlice() override { return -1; }

    HidDevices& hidDevices;
    juce::TimeSliceThread& thread;

private:
    sigslot::scoped_connection targetConnection;
};

class Airlet2BackUp final : public Airlet2Job
{
public:
    using Airlet2Job::Airlet2Job;
};

class Airlet2Checker final : public Airlet2Job
{
public:
    using Airlet2Job::Airlet2Job;
    Property_Base<double> progress { 0.0 };
};

class Airlet2DiskFormatter final : public Airlet2Job
{
public:
    enum State : int
    {
        idle = 0,
    };
    using Airlet2Job::Airlet2Job;
    Property_Base<State> state { idle };
};

class Airlet2FactoryResetter final : public Airlet2Job
{
public:
    using Airlet2Job::Airlet2Job;
};
