/*
 * Decides whether a mounted volume lies on a given unit by turning its source into a device path
 * and testing that against the disks of each USB device that qualifies; it also ejects volumes by
 * mount path. The shorter overloads build the system's own registry, block map or ejector for one
 * call and pass them to the fuller ones, so nothing is cached between calls.
 */
#include "engine/UsbMassStorage.h"

#include "common/Clock.h"
#include "engine/KnownUsbDevices.h"
#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/UsbRegistry.h"
#include "platform/storage/VolumeEjector.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// "/dev/sdb1" as it is; the locator forms name the device without "/dev/".
std::optional<std::string> devicePath(const std::string& source)
{
    constexpr std::string_view dev = "/dev/";
    for (const std::string_view scheme : { std::string_view("msdos://"), std::string_view("exfat://") })
        if (source.compare(0, scheme.size(), scheme) == 0)
            return std::string(dev) + source.substr(scheme.size());
    if (source.compare(0, dev.size(), dev) == 0)
        return source;
    return std::nullopt;
}

} // namespace

bool findUsbMassStorageVolume(const std::string& serialNumber, const std::string& volumeSource,
                              const RecognisedProducts& products, usb::Registry& registry,
                              storage::BlockDeviceMap& blocks)
{
    const auto source = devicePath(volumeSource);
    if (!source)
        return false;

    for (const auto& device : registry.list())
    {
        // The bridge skips both the product and the serial check below, so for it the disk test
        // alone decides.
        const bool bridge = device.vendorId == storageBridgeVendorId && device.productId == storageBridgeProductId;
        if (!bridge)
        {
            if (!products.FindSupportedUsbDevice(device.vendorId, device.productId))
                continue;
            // An empty serial equals only an empty one.
            if (device.serialNumber != serialNumber)
                continue;
        }
        // The lookup takes the serial the device itself reports, which for a bridge may differ
        // from the one asked for.
        const auto disks = blocks.disksOf(device.vendorId, device.productId, device.serialNumber);
        const bool onDisk = std::any_of(disks.begin(), disks.end(),
                                        [&](const storage::BlockDisk& disk) { return storage::sourceIsOnDisk(*source, disk); });
        // A device without the volume does not end the search, since a later one may carry it.
        if (onDisk)
            return true;
    }
    return false;
}

bool findUsbMassStorageVolume(const std::string& serialNumber, const std::string& volumeSource,
                              const RecognisedProducts& products)
{
    usb::SysfsRegistry registry;
    storage::SysfsBlockDeviceMap blocks;
    return findUsbMassStorageVolume(serialNumber, volumeSource, products, registry, blocks);
}

bool ejectVolume(const std::string& mountPath, storage::VolumeEjector& ejector)
{
    if (mountPath.empty())
        return false;
    return ejector.eject(mountPath);
}

bool ejectVolume(const std::string& mountPath)
{
    storage::ProcMountTable mounts;
    storage::SysfsBlockDeviceMap blocks;
    // mounts and blocks are declared first so that they are destroyed after the ejector built on
    // them.
    storage::SpawnVolumeEjector ejector(mounts, blocks, systemClock());
    return ejectVolume(mountPath, ejector);
}
