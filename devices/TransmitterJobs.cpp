#include "devices/TransmitterJobs.h"

Airlet2Job::Airlet2Job(HidDevices& devices, juce::TimeSliceThread& t) : hidDevices(devices), thread(t)
{
    targetConnection = target.changed.connect([this](int id) { OnTargetChanged(id); });
}

Airlet2Job::~Airlet2Job()
{
    // Never added here, but whoever added it is gone before the thread is.
    thread.removeTimeSliceClient(this);
}
