// USB HID devices of one vendor: enumeration, open, output reports, and input
// reports delivered on the backend's own reader thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hid {

// What the system tells of one HID interface.
struct DeviceDesc
{
    // Changes with every plug-in, also when the system reuses its device
    // node: the decimal ("%d") text of a 32-bit per-plug number.
    std::string osUniqueId;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;     // primary usage page from the report descriptor
    std::uint16_t releaseNumber = 0; // USB bcdDevice
    std::string serial;              // UTF-8; empty when the device has none
    std::uint32_t locationId = 0;    // bus and port path, 0 when unknown
    std::size_t maxInputReportSize = 0; // bytes including the report id byte when numbered; 0 when unknown
    bool hasReportIds = false;
    std::string manufacturer;        // USB manufacturer string, UTF-8; empty when the device has none
    std::string product;             // USB product string, UTF-8; empty when the device has none
    std::string node;                // the device node ("/dev/hidraw3"); empty when unknown
    // Changes whenever the node's owner, mode or access list changes, or the
    // node is made anew (a device this user may not open may become one it
    // may); 0 when unknown.
    std::uint64_t accessStamp = 0;
};

// Why open() gave no device.
enum class OpenFailure
{
    none,
    gone,         // no such device (any more)
    accessDenied, // the system refuses this user access to its node
    failed,       // any other refusal
};

// Called on the backend's reader thread. reportId is 0 for a device without
// numbered reports; data excludes the report id byte.
using InputCallback = std::function<void(std::uint8_t reportId, const std::uint8_t* data, std::size_t length)>;

// One opened device. Destroying it closes the device; once the destructor
// returns, its input callback is not running and will not run again.
class Device
{
public:
    virtual ~Device() = default;

    // reportId != 0: sends reportId followed by the bytes; 0: the bytes as they are.
    virtual bool write(std::uint8_t reportId, const std::uint8_t* data, std::size_t length) = 0;

    // Replaces the input callback (an empty function stops delivery); when
    // this returns, the previous callback is not running.
    virtual void setInputCallback(InputCallback callback) = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;

    // Starts the reader thread ("IOHIDManager"); false when HID access is not
    // available at all, and then enumerate answers nullopt.
    virtual bool start() = 0;
    virtual void stop() = 0;

    // The devices of this vendor now present; nullopt when the system gives
    // no device set.
    virtual std::optional<std::vector<DeviceDesc>> enumerate(std::uint16_t vendorId) = 0;

    // The current description of one device, nullopt when it has gone.
    virtual std::optional<DeviceDesc> find(const std::string& osUniqueId) = 0;

    // Opens a device found by find(); nullptr when it has gone or the system
    // refuses to open it, and then why in *failure when given.
    virtual std::unique_ptr<Device> open(const std::string& osUniqueId, OpenFailure* failure = nullptr) = 0;
};

} // namespace hid
