// The updater of the audio consoles and the streaming console: their
// operating-system image, copied to the console's storage.
// Not done yet: it updates nothing; a run ends at once with Failed.
#pragma once

#include "update/UnfinishedFirmwareUpdater.h"

class Mixara2FirmwareUpdater final : public UnfinishedFirmwareUpdater
{
public:
    using UnfinishedFirmwareUpdater::UnfinishedFirmwareUpdater;
};
