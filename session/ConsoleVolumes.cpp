/*
 * Decides whether a mounted folder belongs to a given USB unit by going from the folder to its
 * mount entry, and from that entry's source to the unit's disk.
 */
#include "session/ConsoleVolumes.h"

#include "engine/UsbMassStorage.h"
#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"
#include "platform/storage/UsbRegistry.h"

bool isMountedVolumeOfDevice(const std::string& volumeFolder, const std::string& serialNumber,
                             const RecognisedProducts& products, storage::MountTable& mounts, usb::Registry& registry,
                             storage::BlockDeviceMap& blocks)
{
    const auto entries = mounts.list();
    if (!entries)
        return false;
    const auto mount = storage::findMount(*entries, volumeFolder);
    // A folder with nothing mounted on it ends here as false, before the USB list is searched.
    return mount && findUsbMassStorageVolume(serialNumber, mount->source, products, registry, blocks);
}

bool isMountedVolumeOfDevice(const std::string& volumeFolder, const std::string& serialNumber,
                             const RecognisedProducts& products)
{
    // These live for this one call; the other overload takes them by reference.
    storage::ProcMountTable mounts;
    usb::SysfsRegistry registry;
    storage::SysfsBlockDeviceMap blocks;
    return isMountedVolumeOfDevice(volumeFolder, serialNumber, products, mounts, registry, blocks);
}
