// Block devices (disks and their partitions) and the USB devices they sit on.
#pragma once

#include "platform/storage/FatVolume.h"
#include "platform/storage/UsbRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

struct BlockDisk
{
    std::string name;                    // "sdb"
    std::vector<std::string> partitions; // "sdb1", "sdb2", ... in partition order

    bool operator==(const BlockDisk&) const = default;
};

// True when a mount source ("/dev/sdb1") is the disk itself or one of its
// partitions; names are compared whole, so /dev/sdb10 is not on a disk whose
// only partition is sdb1, and /dev/sdb1 is not on sdb1x.
bool sourceIsOnDisk(std::string_view source, const BlockDisk& disk);

class BlockDeviceMap
{
public:
    virtual ~BlockDeviceMap() = default;

    // The disks of the USB device with exactly this vendor id, product id
    // and serial (an empty serial matches only a device without one).
    virtual std::vector<BlockDisk> disksOf(std::uint16_t vendorId, std::uint16_t productId, const std::string& serial) = 0;

    // The USB device that a mount source ("/dev/sdb1") is on.
    virtual std::optional<usb::DeviceInfo> usbDeviceOf(const std::string& source) = 0;

    // The whole disk of a source: "/dev/sdb1" -> "/dev/sdb"; a disk gives itself.
    virtual std::optional<std::string> diskOf(const std::string& source) = 0;

    // Size of the source's media in bytes.
    virtual std::optional<std::uint64_t> sizeBytes(const std::string& source) = 0;

    // FAT serial and label of the file system on the source.
    virtual std::optional<FatVolumeInfo> fatVolume(const std::string& source) = 0;
};

// Over /sys (block devices and their USB parents), the udev database (file
// system ids, readable without access to the device) and, when udev knows
// nothing of a device, its boot sector under /dev.
class SysfsBlockDeviceMap final : public BlockDeviceMap
{
public:
    struct Roots
    {
        std::string sys = "/sys";
        std::string dev = "/dev";
        std::string udevData = "/run/udev/data";
    };

    SysfsBlockDeviceMap();
    explicit SysfsBlockDeviceMap(Roots roots);

    std::vector<BlockDisk> disksOf(std::uint16_t vendorId, std::uint16_t productId, const std::string& serial) override;
    std::optional<usb::DeviceInfo> usbDeviceOf(const std::string& source) override;
    std::optional<std::string> diskOf(const std::string& source) override;
    std::optional<std::uint64_t> sizeBytes(const std::string& source) override;
    std::optional<FatVolumeInfo> fatVolume(const std::string& source) override;

private:
    std::optional<std::string> folderOf(const std::string& source) const;

    Roots roots;
};

} // namespace storage
