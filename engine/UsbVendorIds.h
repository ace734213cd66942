// The USB vendor ids the program recognises. Every table, filter and
// simulator that needs one of them reads it from here, and so does the udev
// rule made at build time (resources/UdevRule.cmake): each line below that
// declares a constant is one vendor id in the form
//   inline constexpr std::uint16_t <name>UsbVendorId = 0x<hex>;
// or the rule's file name; anything else the build refuses.
#pragma once

#include <cstdint>

// The maker's own vendor id: every device the program serves but one.
inline constexpr std::uint16_t makerUsbVendorId = 0x3A5E;

// The vendor id under which the SHRIKE TX transmitter enumerates.
inline constexpr std::uint16_t shrikeUsbVendorId = 0x4C17;

// The udev rule that lets the user at the seat open the hidraw nodes of
// these vendors. Numbered below 73 so that systemd's 73-seat-late.rules
// grants its uaccess tag.
inline constexpr const char* hidrawUdevRuleName = "70-mixara-app.rules";
