#include "devices/wireless/TransmitterJobs.h"

#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"

#include <utility>

Airlet2Job::Airlet2Job(HidDevices& devices, juce::TimeSliceThread& t) : hidDevices(devices), thread(t) {}

Airlet2Job::~Airlet2Job()
{
    stopJob();
}

bool Airlet2Job::beginRun()
{
    if (runPending)
        return false;
    runPending = true;
    return true;
}

void Airlet2Job::registerWithThread()
{
    thread.addTimeSliceClient(this, 0);
}

void Airlet2Job::stopJob()
{
    thread.removeTimeSliceClient(this);
    poster.cancel();
}

void Airlet2Job::post(std::function<void()> fn) const
{
    poster.post(std::move(fn));
}

void Airlet2Job::postEnd(std::function<void()> notify)
{
    poster.post([this, notify = std::move(notify)] {
        thread.removeTimeSliceClient(this);
        runPending = false;
        target.set(-1);
        notify();
    });
}

Clock& Airlet2Job::clock() const
{
    return hidDevices.clock();
}

bool Airlet2Job::exposeStorage(int deviceId, WirelessDeviceTypes::SyncMode mode) const
{
    WirelessTxDevice transmitter(hidDevices, mode);
    transmitter.pollingActive.set(false);
    transmitter.target.set(deviceId);
    return transmitter.EnableMassStorage(true);
}
