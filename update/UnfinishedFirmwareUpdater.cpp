/*
 * Passes target changes on to the base's capture step and answers a flash request by posting
 * Failed, with no work left for time slices.
 */
#include "update/UnfinishedFirmwareUpdater.h"

#include "common/ThreadChecks.h"

UnfinishedFirmwareUpdater::UnfinishedFirmwareUpdater(HidDevices& hid, juce::TimeSliceThread& t, FirmwareDataOTA& data)
    : DeviceFirmwareUpdater(hid, t, data)
{
    targetId.changed.connect(&UnfinishedFirmwareUpdater::OnTargetChanged, this);
    OnTargetChanged(targetId.get());
}

UnfinishedFirmwareUpdater::~UnfinishedFirmwareUpdater()
{
    // Done here and not left to the base destructor, where virtual calls would no longer reach
    // this class's overrides.
    stopRuns();
}

void UnfinishedFirmwareUpdater::FlashTarget()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    postEnd(Failed);
}

void UnfinishedFirmwareUpdater::PrepareFirmware(int) {}

int UnfinishedFirmwareUpdater::useTimeSlice()
{
    // In JUCE a negative result takes the client off its thread's list.
    return -1;
}

DeviceFirmwareUpdater::State UnfinishedFirmwareUpdater::publicStateOf(int s) const
{
    return s == Downloading ? FirmwareUpdater::Downloading : FirmwareUpdater::Idle;
}

void UnfinishedFirmwareUpdater::OnTargetChanged(int deviceId)
{
    captureTarget(deviceId);
}
