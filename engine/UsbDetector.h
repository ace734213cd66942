// The plain USB device list, polled every second, with announcements of
// devices that appear and go, and filtered views of it.
#pragma once

#include "common/Clock.h"
#include "common/sigslot.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace usb {
class Registry;
}

namespace Usb {

struct Device
{
    int hash = 0; // identity: JUCE string hash of the texts and hex numbers below
    std::string productName;
    std::string serialNumber;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int releaseNumber = 0;

    bool operator==(const Device&) const = default;
};

// The identity hash of a device with these properties.
int hashOf(const std::string& productName, const std::string& serialNumber, std::uint16_t vendorId,
           std::uint16_t productId, int releaseNumber);

namespace Platform {

class DetectorImpl
{
public:
    virtual ~DetectorImpl() = default;
    virtual const std::vector<Usb::Device>& getDevices() const = 0;
};

} // namespace Platform

// Polls the registry every 1000 ms of clock on the message thread.
class Detector : public Platform::DetectorImpl
{
public:
    // The system's own USB list and clock.
    Detector();
    Detector(usb::Registry& registry, Clock& clock);
    ~Detector() override;

    sigslot::signal_st<const Usb::Device&> deviceAdded;
    sigslot::signal_st<const Usb::Device&> deviceRemoved;

    const std::vector<Usb::Device>& getDevices() const override { return devices; }

    // One poll (the timer's work).
    void timerCallback();

    // The detector every DeviceDetector of the process shares: made with the
    // first holder, gone with the last.
    static std::shared_ptr<Detector> shared();

private:
    std::vector<Usb::Device> getDeviceList();

    std::unique_ptr<usb::Registry> ownRegistry;
    usb::Registry& registry;
    std::vector<Usb::Device> devices;
    ClockTimer timer;
};

// Passes on the shared detector's announcements of devices that match its
// filters (an empty filter lets everything through).
class DeviceDetector
{
public:
    using Signal = sigslot::signal_base<std::recursive_mutex, const Usb::Device&>;

    DeviceDetector(std::vector<std::uint16_t> vendorIds, std::vector<std::uint16_t> productIds,
                   std::vector<std::string> serialNumbers);
    // A given detector in place of the shared one.
    DeviceDetector(std::shared_ptr<Detector> detector, std::vector<std::uint16_t> vendorIds,
                   std::vector<std::uint16_t> productIds, std::vector<std::string> serialNumbers);
    ~DeviceDetector();

    Signal deviceAdded;
    Signal deviceRemoved;

    bool matches(const Usb::Device& device) const;
    // The matching devices of the last poll, in detection order.
    std::vector<Usb::Device> getDevices() const;

    const std::vector<std::uint16_t>& getVendorIds() const { return vendorIds; }
    const std::vector<std::uint16_t>& getProductIds() const { return productIds; }
    const std::vector<std::string>& getSerialNumbers() const { return serialNumbers; }

private:
    void initCallbacks();

    std::shared_ptr<Detector> detector;
    std::vector<sigslot::scoped_connection> connections;
    std::vector<std::uint16_t> vendorIds;
    std::vector<std::uint16_t> productIds;
    std::vector<std::string> serialNumbers;
};

} // namespace Usb
