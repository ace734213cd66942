// The USB disks of the maker's units: which unit a mounted volume is on, and
// ejecting a volume.
#pragma once

#include <string>

class RecognisedProducts;
namespace usb {
class Registry;
}
namespace storage {
class BlockDeviceMap;
class VolumeEjector;
} // namespace storage

// Whether the mounted file system whose source is volumeSource ("/dev/sdb1";
// "msdos://sdb1" and "exfat://sdb1" name the same) lies on the USB disk of
// the unit of a recognised product with this serial number. A volume of the card-reader
// bridge 0x05E3:0x0764 needs no serial. The source must name the unit's disk
// or one of its partitions exactly: /dev/sdb10 is not on a disk sdb1.
bool findUsbMassStorageVolume(const std::string& serialNumber, const std::string& volumeSource,
                              const RecognisedProducts& products, usb::Registry& registry,
                              storage::BlockDeviceMap& blocks);

// The same over the system's own USB list and block devices.
bool findUsbMassStorageVolume(const std::string& serialNumber, const std::string& volumeSource,
                              const RecognisedProducts& products);

// Ejects the volume mounted at exactly mountPath (no shell; the path is one
// argument of the tool). True when it was unmounted.
bool ejectVolume(const std::string& mountPath, storage::VolumeEjector& ejector);

// The same through the system's disk tools.
bool ejectVolume(const std::string& mountPath);

inline constexpr unsigned short storageBridgeVendorId = 0x05E3;
inline constexpr unsigned short storageBridgeProductId = 0x0764;
