// What the units on a virtual HID backend were sent, read from its output log.
#pragma once

#include "tools/VirtualHidBackend.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testing_support {

// The writes to reportId, in order; with command, only those whose first byte it is.
inline std::vector<hidsim::OutputRecord> writesTo(const hidsim::VirtualHidBackend& backend, std::uint8_t reportId,
                                                  std::optional<std::uint8_t> command = {})
{
    std::vector<hidsim::OutputRecord> out;
    for (const auto& r : backend.outputLog())
        if (r.reportId == reportId && (!command || (!r.bytes.empty() && r.bytes[0] == *command)))
            out.push_back(r);
    return out;
}

// The first bytes of the accepted writes to reportId: the commands a unit took, in order.
inline std::vector<std::uint8_t> acceptedCommands(const hidsim::VirtualHidBackend& backend, std::uint8_t reportId)
{
    std::vector<std::uint8_t> out;
    for (const auto& r : backend.outputLog())
        if (r.accepted && r.reportId == reportId && !r.bytes.empty())
            out.push_back(r.bytes[0]);
    return out;
}

// When the nth accepted write of command to reportId was made (counting from 0).
inline std::optional<std::int64_t> acceptedAt(const hidsim::VirtualHidBackend& backend, std::uint8_t reportId,
                                              std::uint8_t command, int nth = 0)
{
    for (const auto& r : backend.outputLog())
        if (r.accepted && r.reportId == reportId && !r.bytes.empty() && r.bytes[0] == command && nth-- == 0)
            return r.timeMs;
    return std::nullopt;
}

} // namespace testing_support
