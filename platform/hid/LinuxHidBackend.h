// hid::Backend over the kernel's hidraw interface: libudev for the device list
// and the USB attributes, the report descriptor for usage page and report
// sizes, and one "IOHIDManager" thread that polls every open device.
#pragma once

#include "platform/hid/Hid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace hid {

class LinuxHidBackend final : public Backend
{
public:
    LinuxHidBackend();
    ~LinuxHidBackend() override;

    bool start() override;
    void stop() override;
    std::optional<std::vector<DeviceDesc>> enumerate(std::uint16_t vendorId) override;
    std::optional<DeviceDesc> find(const std::string& osUniqueId) override;
    std::unique_ptr<Device> open(const std::string& osUniqueId, OpenFailure* failure = nullptr) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

// The per-plug id: bus, USB device number (the kernel gives each plug-in the
// next free number) and interface, packed into 32 bits and written "%d".
std::string makeOsUniqueId(unsigned busNumber, unsigned deviceNumber, unsigned interfaceNumber);

// A macOS-style location: the bus in the top byte, then one nibble per hub
// port of portPath ("2.3" of the device "1-2.3"), so 1 and "2.3" give 0x01230000.
std::uint32_t makeLocationId(unsigned busNumber, std::string_view portPath);

} // namespace hid
