// Which mounted volume belongs to which console.
#pragma once

#include <string>

class RecognisedProducts;
namespace storage {
class BlockDeviceMap;
class MountTable;
} // namespace storage
namespace usb {
class Registry;
}

// Whether the volume mounted at exactly volumeFolder lies on the USB disk of
// the unit with this serial number. The mount point must equal the folder:
// a console whose volume is "NO NAME 1" must not claim "NO NAME" because one
// path contains the other. False when the mount list cannot be read.
bool isMountedVolumeOfDevice(const std::string& volumeFolder, const std::string& serialNumber,
                             const RecognisedProducts& products, storage::MountTable& mounts, usb::Registry& registry,
                             storage::BlockDeviceMap& blocks);

// The same over the system's mount table, USB list and block devices.
bool isMountedVolumeOfDevice(const std::string& volumeFolder, const std::string& serialNumber,
                             const RecognisedProducts& products);
