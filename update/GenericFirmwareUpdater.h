// The firmware-update front object: picks the updater for a device by its
// product id and runs it on its thread "Firmware Updater".
//
// Stand-in: it holds the target and the two signals the session follows and
// answers what the manifests offer for a product, but it has no per-device
// updaters and no thread yet, so it never starts an update by itself.
#pragma once

#include "update/FirmwareUpdater.h"

#include <cstdint>

class FirmwareDataOTA;
class HidDevices;

class GenericFirmwareUpdater : public FirmwareUpdater
{
public:
    GenericFirmwareUpdater(FirmwareDataOTA& firmwareData, HidDevices& hidDevices);

    FirmwareDataOTA& firmwareData;
    HidDevices& hidDevices;
};

// The newest firmware the manifests offer for a product, packed as
// VersionTriple::packed (major in the lowest byte); 0 when none is offered.
// Stands in for the downloader's own query, which will also know firmware
// built into the program: for now only the console manifests are read.
std::uint32_t firmwareOfferedFor(const FirmwareDataOTA& firmwareData, std::uint16_t productId);
