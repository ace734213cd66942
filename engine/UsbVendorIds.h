// The USB vendor ids the program recognises. Every table, filter and
// simulator that needs one of them reads it from here.
#pragma once

#include <cstdint>

// The maker's own vendor id: every device the program serves but one.
inline constexpr std::uint16_t makerUsbVendorId = 0x3A5E;

// The vendor id under which the SHRIKE TX transmitter enumerates.
inline constexpr std::uint16_t shrikeUsbVendorId = 0x4C17;
