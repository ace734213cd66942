/*
 * Aims each job at a unit: Start puts the device id in target, whose changed signal the job base
 * passes to OnTargetChanged. The backup asks for a slice every 10 ms, the formatter every 500.
 */
#include "devices/Airlet2DiskJobs.h"

Airlet2BackUp::Airlet2BackUp(HidDevices& devices, juce::TimeSliceThread& t, juce::File desktop)
    : Airlet2Job(devices, t), desktopFolder(std::move(desktop))
{
}
Airlet2BackUp::~Airlet2BackUp() { stopJob(); }
void Airlet2BackUp::Start(int deviceId)
{
    target.set(deviceId);
}
int Airlet2BackUp::useTimeSlice() { return 10; }

Airlet2DiskFormatter::Airlet2DiskFormatter(HidDevices& devices, juce::TimeSliceThread& t) : Airlet2Job(devices, t) {}
Airlet2DiskFormatter::~Airlet2DiskFormatter() { stopJob(); }
void Airlet2DiskFormatter::Start(int deviceId)
{
    target.set(deviceId);
}
int Airlet2DiskFormatter::useTimeSlice() { return 500; }
