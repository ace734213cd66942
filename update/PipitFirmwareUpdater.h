// The updater of the smallest wireless system (products 105, 106, 125 and
// 129): the images of its transmitters and receiver, through the unit
// plugged in.
// Not done yet: it updates nothing; a run ends at once with Failed.
#pragma once

#include "update/UnfinishedFirmwareUpdater.h"

class PipitFirmwareUpdater final : public UnfinishedFirmwareUpdater
{
public:
    using UnfinishedFirmwareUpdater::UnfinishedFirmwareUpdater;
};
