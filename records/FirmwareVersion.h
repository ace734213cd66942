// A unit's firmware as three bytes; 255.255.255 is unknown.
#pragma once

#include <cstdint>

struct FirmwareVersion
{
    std::uint8_t major = 255;
    std::uint8_t minor = 255;
    std::uint8_t patch = 255;

    // As one number: major * 65536 + minor * 256 + patch.
    constexpr std::uint32_t number() const { return std::uint32_t(major) << 16 | std::uint32_t(minor) << 8 | patch; }
    bool operator==(const FirmwareVersion&) const = default;
    constexpr bool operator<(const FirmwareVersion& o) const { return number() < o.number(); }

    static constexpr FirmwareVersion unknown() { return {}; }
    // The three bytes of a HID device's record.
    static constexpr FirmwareVersion fromBytes(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
    {
        return { major, minor, patch };
    }
    // A receiver's status word of a transmitter: major in the high byte,
    // minor in bits 4-7 and patch in bits 0-3 of the low byte (0x0213: 2.1.3).
    static constexpr FirmwareVersion fromStatusWord(std::uint16_t word)
    {
        return { std::uint8_t(word >> 8), std::uint8_t((word >> 4) & 0x0F), std::uint8_t(word & 0x0F) };
    }
    // The smallest system's version word: bits 8-15, 4-7 and 0-3.
    static constexpr FirmwareVersion fromMicroWord(std::uint32_t word)
    {
        return fromStatusWord(std::uint16_t(word & 0xFFFF));
    }
};
