// HID descriptions of the maker's units for tests on the virtual backend.
#pragma once

#include "engine/UsbVendorIds.h"
#include "platform/hid/Hid.h"

#include <cstdint>
#include <string>

namespace testing_support {

// What sets one test's units apart; each test names its own values.
struct HidUnitShape
{
    std::uint16_t vendorId = makerUsbVendorId;
    std::uint16_t usagePage = 0xFF00;
    std::uint16_t releaseNumber = 0x0100;
    std::size_t maxInputReportSize = 65;
    bool hasReportIds = true;
};

inline hid::DeviceDesc unitDesc(std::uint16_t productId, std::string serial, const HidUnitShape& shape = {})
{
    hid::DeviceDesc d;
    d.vendorId = shape.vendorId;
    d.productId = productId;
    d.usagePage = shape.usagePage;
    d.releaseNumber = shape.releaseNumber;
    d.serial = std::move(serial);
    d.maxInputReportSize = shape.maxInputReportSize;
    d.hasReportIds = shape.hasReportIds;
    return d;
}

} // namespace testing_support
