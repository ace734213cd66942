// The engine's USB list over the fake registry, for the sidebar's tests.
#pragma once

#include "engine/KnownUsbDevices.h"
#include "engine/UsbDetector.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeUsbRegistry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sidebar_tests {

// The USB list as the engine sets it up: the maker's vendor id and the video
// console's USB identity pass its filters.
struct UsbList
{
    explicit UsbList(Clock& clock) : usbDetector(std::make_shared<Usb::Detector>(registry, clock)) {}

    // A video console on its USB network link, as the USB list reports it.
    void plugUsbConsole(const std::string& serial, int release = 0x0100)
    {
        usb::DeviceInfo d;
        d.vendorId = makerUsbVendorId;
        d.productId = ProductIds::lumaraUsb;
        d.serialNumber = serial;
        d.productName = "Lumara";
        d.releaseNumber = release;
        registry.plug(d);
        usbDetector->timerCallback();
    }
    // Another USB device, which the engine's filters keep out.
    void plugOtherUsb(std::uint16_t vendor, std::uint16_t product, const std::string& serial)
    {
        usb::DeviceInfo d;
        d.vendorId = vendor;
        d.productId = product;
        d.serialNumber = serial;
        registry.plug(d);
        usbDetector->timerCallback();
    }

    usb::FakeRegistry registry;
    std::shared_ptr<Usb::Detector> usbDetector;
    std::unique_ptr<Usb::DeviceDetector> detector = std::make_unique<Usb::DeviceDetector>(
        usbDetector, std::vector<std::uint16_t> { makerUsbVendorId },
        std::vector<std::uint16_t> { ProductIds::lumaraUsb }, std::vector<std::string> {});
};

} // namespace sidebar_tests
