// The updaters of the second-generation wireless systems: one base and a
// model class per system, built by the front object by product id.
// Not done yet: they update nothing; a run ends at once with Failed.
#pragma once

#include "update/UnfinishedFirmwareUpdater.h"

class WirelessFirmwareUpdater : public UnfinishedFirmwareUpdater
{
public:
    using UnfinishedFirmwareUpdater::UnfinishedFirmwareUpdater;
};

class Airlet2FirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    using WirelessFirmwareUpdater::WirelessFirmwareUpdater;
};

class MinnowFirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    using WirelessFirmwareUpdater::WirelessFirmwareUpdater;
};

class VesperFirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    using WirelessFirmwareUpdater::WirelessFirmwareUpdater;
};

class Airlet3FirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    using WirelessFirmwareUpdater::WirelessFirmwareUpdater;
};

class CorvidIIFirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    using WirelessFirmwareUpdater::WirelessFirmwareUpdater;
};

// shrikeVariant: the SHRIKE TX transmitter under the second vendor id.
class SedgeFirmwareUpdater final : public WirelessFirmwareUpdater
{
public:
    SedgeFirmwareUpdater(HidDevices& devices, juce::TimeSliceThread& thread, FirmwareDataOTA& firmwareData,
                         bool shrikeVariant)
        : WirelessFirmwareUpdater(devices, thread, firmwareData), shrikeVariant(shrikeVariant)
    {
    }

    const bool shrikeVariant;
};
