// A firmware or program version: three unsigned bytes (major, minor, patch),
// compared in that order. 0.0.0 is "no version known" where a version comes
// from a manifest or an image; a unit's firmware that was not read yet is
// 255.255.255 (unknown()).
#pragma once

#include <compare>
#include <cstdint>

struct FirmwareVersion
{
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;

    auto operator<=>(const FirmwareVersion&) const = default;

    bool isZero() const { return major == 0 && minor == 0 && patch == 0; }

    // As one number: major * 65536 + minor * 256 + patch.
    constexpr std::uint32_t number() const { return std::uint32_t(major) << 16 | std::uint32_t(minor) << 8 | patch; }

    // major in bits 0-7, minor in bits 8-15, patch in bits 16-23: the form in
    // which firmware versions travel between the update code and its callers.
    constexpr std::uint32_t packed() const
    {
        return std::uint32_t(major) | std::uint32_t(minor) << 8 | std::uint32_t(patch) << 16;
    }
    static constexpr FirmwareVersion fromPacked(std::uint32_t v)
    {
        return { std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF), std::uint8_t((v >> 16) & 0xFF) };
    }

    static constexpr FirmwareVersion unknown() { return { 255, 255, 255 }; }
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
