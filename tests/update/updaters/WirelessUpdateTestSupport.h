// What the wireless updater tests share: Intel HEX text written in-process,
// zip archives made by JUCE's builder (sized exactly, as the built-in image
// table wants them, by a stored padding entry), as the simulators write them.
#pragma once

#include "tools/SimulatedFirmware.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wireless_test {

using Bytes = std::vector<std::uint8_t>;

using sim::intelHex;

inline Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

using sim::makeZip;
using sim::ZipItem;

} // namespace wireless_test
