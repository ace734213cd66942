// A tile's class as the list tests name it, the storage tile with its name.
#pragma once

#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/DeviceTile.h"
#include "app/sidebar/SpecialTiles.h"

#include <string>

namespace sidebar_tests {

inline std::string classOf(const DeviceComponent& tile)
{
    // The case first: it is a device tile too.
    if (dynamic_cast<const VesperCCDevice*>(&tile) != nullptr)
        return "case";
    if (dynamic_cast<const OrvaneDevice*>(&tile) != nullptr)
        return "tile";
    if (dynamic_cast<const OutdatedDevice*>(&tile) != nullptr)
        return "outdated";
    if (dynamic_cast<const Mixara2Device*>(&tile) != nullptr)
        return "console";
    if (auto* storage = dynamic_cast<const StorageDevice*>(&tile))
        return "storage '" + storage->getStorageName().toStdString() + "'";
    if (dynamic_cast<const UsbLumaraDevice*>(&tile) != nullptr)
        return "usb console";
    return "?";
}

} // namespace sidebar_tests
