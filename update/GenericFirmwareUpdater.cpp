#include "update/GenericFirmwareUpdater.h"

#include "update/FirmwareDataOTA.h"
#include "update/Manifest.h"
#include "engine/KnownUsbDevices.h"

#include <algorithm>
#include <iterator>

GenericFirmwareUpdater::GenericFirmwareUpdater(FirmwareDataOTA& data, HidDevices& devices)
    : firmwareData(data), hidDevices(devices)
{
}

std::uint32_t firmwareOfferedFor(const FirmwareDataOTA& data, std::uint16_t productId)
{
    const auto in = [productId](const auto& ids) {
        return std::find(std::begin(ids), std::end(ids), productId) != std::end(ids);
    };
    if (in(flagshipConsoleProductIds))
        return ReadConsoleFirmwareVersion(48, data.flagshipConsoleManifest);
    if (in(compactConsoleProductIds))
        return ReadConsoleFirmwareVersion(79, data.compactConsoleManifest);
    if (in(streamingConsoleProductIds))
        return ReadConsoleFirmwareVersion(56, data.devicesManifest);
    return 0;
}
