/*
 * Lists USB devices by resolving the entries under /bus/usb/devices to their folders and reading
 * each one's attribute files; every call reads afresh, and an entry that fails a check is skipped
 * without ending the list.
 */
#include "platform/storage/UsbRegistry.h"

#include "platform/system/SysfsTree.h"

namespace usb {

DeviceInfo readDeviceInfo(const sysfs::Tree& tree, const std::string& folder)
{
    DeviceInfo info;
    // A missing attribute reaches the parser as empty text, so a device lacking one is still
    // described.
    info.vendorId = sysfs::parseHex16(tree.read(folder + "/idVendor").value_or(""));
    info.productId = sysfs::parseHex16(tree.read(folder + "/idProduct").value_or(""));
    info.releaseNumber = sysfs::parseHex16(tree.read(folder + "/bcdDevice").value_or(""));
    info.productName = tree.readText(folder + "/product");
    info.serialNumber = tree.readText(folder + "/serial");
    info.busNumber = sysfs::parseInt(tree.read(folder + "/busnum").value_or(""));
    info.deviceNumber = sysfs::parseInt(tree.read(folder + "/devnum").value_or(""));
    info.sysPath = folder;
    return info;
}

SysfsRegistry::SysfsRegistry(std::string root) : sysRoot(std::move(root)) {}

std::vector<DeviceInfo> SysfsRegistry::list()
{
    const sysfs::Tree tree(sysRoot);
    std::vector<DeviceInfo> devices;
    for (const auto& name : tree.list("/bus/usb/devices"))
    {
        // "1-1:1.0" and the like are interfaces of a device.
        if (name.find(':') != std::string::npos || !sysfs::isPlainName(name))
            continue;
        const auto folder = tree.resolve("/bus/usb/devices/" + name);
        if (!folder)
            continue;
        // Kept only when the device found from this folder is the folder itself; an entry leading
        // to another folder, or to none, is dropped.
        const auto device = tree.usbDeviceAbove(*folder);
        if (!device || *device != *folder)
            continue;
        devices.push_back(readDeviceInfo(tree, *folder));
    }
    return devices;
}

} // namespace usb
