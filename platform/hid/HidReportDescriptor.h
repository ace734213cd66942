// What a HID report descriptor tells about a device: its primary usage, whether
// its reports are numbered, and how long its reports are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hid {

// Largest report the kernel accepts (HID_MAX_BUFFER_SIZE); report sizes are
// clamped to it so that a hostile descriptor cannot make callers allocate more.
constexpr std::size_t maxReportBytes = 16384;

struct ReportDescriptorInfo
{
    std::uint16_t usagePage = 0; // of the first top-level collection, else the first Usage Page item
    std::uint16_t usage = 0;     // of the first top-level collection
    bool hasReportIds = false;
    // Longest report of each kind in bytes, with the report id byte when numbered.
    std::size_t maxInputReportSize = 0;
    std::size_t maxOutputReportSize = 0;
    std::size_t maxFeatureReportSize = 0;
    // Empty when the whole descriptor was read; otherwise why reading stopped
    // (the fields then hold what the items before that point gave).
    std::string error;
};

// Reads at most length bytes; never reads past them.
ReportDescriptorInfo parseReportDescriptor(const std::uint8_t* bytes, std::size_t length);

} // namespace hid
