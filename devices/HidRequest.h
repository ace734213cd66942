// The request and reply convention of the maker's units: the first payload
// byte of an output report is a command; the reply echoes it with 'A' in the
// next byte. The reply is awaited by polling the device's input ring every
// millisecond, with the table's request mutex held throughout.
#pragma once

#include "common/Clock.h"

#include <cstdint>
#include <optional>
#include <vector>

class HidDevices;

namespace hidrequest {

inline constexpr std::uint8_t commandReport = 1;
inline constexpr std::size_t commandLength = 8;
inline constexpr std::uint8_t acknowledge = 'A';

// Writes command and arguments (zero-padded to the command length) as report
// commandReport and waits up to timeoutMs for the acknowledged echo. Answers
// the whole reply payload (command byte first), nullopt on a failed write, a
// refusal or no reply in time. The device must be open.
std::optional<std::vector<std::uint8_t>> request(HidDevices& devices, int id, std::uint8_t command,
                                                 const std::vector<std::uint8_t>& arguments, int timeoutMs,
                                                 Clock& clock = systemClock());

} // namespace hidrequest

// Opens the unit, writes the one-byte command 'Q' (switch to the USB disk) as
// an 8-byte report 1 without awaiting a reply, releases it. True when written.
bool SendWirelessQCommand(int id, HidDevices& devices);
