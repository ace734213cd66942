// The plain USB device list of the system (every device, not only HID).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sysfs {
class Tree;
}

namespace usb {

// One USB device as the system describes it. Texts are UTF-8, "" when the
// device gives none; numbers are 0 when missing or unreadable.
struct DeviceInfo
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int releaseNumber = 0; // bcdDevice, e.g. 0x0105
    std::string productName;
    std::string serialNumber;
    int busNumber = 0;
    int deviceNumber = 0; // grows with every plug-in on a bus
    std::string sysPath;  // where the system keeps the device ("/devices/pci0000:00/.../1-2"), "" in fakes

    bool operator==(const DeviceInfo&) const = default;
};

class Registry
{
public:
    virtual ~Registry() = default;

    // The devices present now, in a stable order; empty when the system
    // gives no list.
    virtual std::vector<DeviceInfo> list() = 0;
};

// The devices of /sys/bus/usb/devices (root folder injectable).
class SysfsRegistry final : public Registry
{
public:
    explicit SysfsRegistry(std::string sysRoot = "/sys");
    std::vector<DeviceInfo> list() override;

private:
    std::string sysRoot;
};

// The description of the usb_device node at folder (root-relative).
DeviceInfo readDeviceInfo(const sysfs::Tree& tree, const std::string& folder);

} // namespace usb
