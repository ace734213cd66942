/*
 * Finds the firmware on offer by mapping a product id to its console model, and the model to a
 * manifest text.
 */
#include "update/GenericFirmwareUpdater.h"

#include "update/FirmwareDataOTA.h"
#include "update/Manifest.h"
#include "engine/KnownUsbDevices.h"

// Both references are kept, so their objects must outlive the updater.
GenericFirmwareUpdater::GenericFirmwareUpdater(FirmwareDataOTA& data, HidDevices& devices)
    : firmwareData(data), hidDevices(devices)
{
}

std::uint32_t firmwareOfferedFor(const FirmwareDataOTA& data, std::uint16_t productId)
{
    const auto model = consoleModelOf(productId);
    switch (model)
    {
        case ConsoleModel::flagship:
            // Looked up by the model's manifest id, not by productId, so all ids of one model get
            // the same answer.
            return ReadConsoleFirmwareVersion(manifestProductIdOf(model), data.flagshipConsoleManifest);
        case ConsoleModel::compact:
            return ReadConsoleFirmwareVersion(manifestProductIdOf(model), data.compactConsoleManifest);
        case ConsoleModel::streaming:
            return ReadConsoleFirmwareVersion(manifestProductIdOf(model), data.devicesManifest);
        case ConsoleModel::none:
            break;
    }
    return 0;
}
