// What the updaters not built yet share (the consoles', the wireless
// systems'): they update nothing, and a run ends at once with Failed.
//
// What they do already is the updaters' common part: a target change asks
// the downloader to prepare for the device while no run is on, and the
// downloader's start and no-download signals raise started.
#pragma once

#include "update/DeviceFirmwareUpdater.h"

class UnfinishedFirmwareUpdater : public DeviceFirmwareUpdater
{
public:
    enum Stage : int
    {
        Idle = 0,
        Downloading = 1,
    };

    UnfinishedFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData);
    ~UnfinishedFirmwareUpdater() override;

    // Message thread.
    void FlashTarget() override;
    void PrepareFirmware(int deviceId) override;
    void SetRetryFlag() override {}

    int useTimeSlice() override;

protected:
    State publicStateOf(int stage) const override;

private:
    void OnTargetChanged(int deviceId);
};
