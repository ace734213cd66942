// Builds a sysfs-shaped tree in a temporary folder: attribute files, folders
// and relative links as the kernel makes them.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace testing_support {

class SysfsBuilder
{
public:
    explicit SysfsBuilder(std::string rootFolder) : root(std::move(rootFolder)) {}

    const std::string& path() const { return root; }

    void folder(const std::string& at) { std::filesystem::create_directories(root + at); }

    void file(const std::string& at, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(root + at).parent_path());
        std::ofstream(root + at, std::ios::binary) << content;
    }

    // A link at `at` to the tree path `to`, written relative like sysfs does.
    void link(const std::string& at, const std::string& to)
    {
        std::filesystem::create_directories(std::filesystem::path(root + at).parent_path());
        const auto relative = std::filesystem::path(to).lexically_relative(std::filesystem::path(at).parent_path());
        std::filesystem::remove(root + at);
        std::filesystem::create_symlink(relative, root + at);
    }

    void rawLink(const std::string& at, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(root + at).parent_path());
        std::filesystem::create_symlink(text, root + at);
    }

    // A node with attributes and, when type is given, a uevent DEVTYPE.
    void node(const std::string& at, const std::map<std::string, std::string>& attributes, const std::string& type = {})
    {
        folder(at);
        for (const auto& [name, value] : attributes)
            file(at + "/" + name, value + "\n");
        if (!type.empty())
            file(at + "/uevent", "DEVTYPE=" + type + "\n");
    }

    // A USB device below the first host controller, listed in /bus/usb/devices.
    std::string usbDevice(const std::string& port, const std::map<std::string, std::string>& attributes)
    {
        const std::string at = "/devices/pci0000:00/0000:00:14.0/usb1/" + port;
        node(at, attributes, "usb_device");
        link(at + "/subsystem", "/bus/usb");
        link("/bus/usb/devices/" + port, at);
        return at;
    }

    std::string usbInterface(const std::string& device, const std::string& name)
    {
        const std::string at = device + "/" + name;
        node(at, { { "bInterfaceNumber", "00" } }, "usb_interface");
        link(at + "/subsystem", "/bus/usb");
        link("/bus/usb/devices/" + name, at);
        return at;
    }

    // A SCSI disk with partitions under a parent node, the way the USB
    // storage driver shows one; partition sizes in 512-byte units.
    std::string disk(const std::string& parent, const std::string& name, int major, int minor, const std::string& size,
                     const std::vector<std::pair<int, std::string>>& partitions)
    {
        const std::string scsi = parent + "/host6/target6:0:0/6:0:0:0";
        node(scsi, {}, "scsi_device");
        const std::string at = scsi + "/block/" + name;
        node(at, { { "dev", std::to_string(major) + ":" + std::to_string(minor) }, { "size", size } }, "disk");
        link(at + "/device", scsi);
        link(at + "/subsystem", "/class/block");
        link("/class/block/" + name, at);
        link("/block/" + name, at);
        for (const auto& [number, partSize] : partitions)
        {
            const std::string part = at + "/" + name + std::to_string(number);
            node(part,
                 { { "dev", std::to_string(major) + ":" + std::to_string(minor + number) },
                   { "size", partSize },
                   { "partition", std::to_string(number) } },
                 "partition");
            link(part + "/subsystem", "/class/block");
            link("/class/block/" + name + std::to_string(number), part);
        }
        return at;
    }

private:
    std::string root;
};

} // namespace testing_support
