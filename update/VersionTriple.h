// Program and firmware versions: three unsigned 8-bit numbers (major, minor,
// patch), compared in that order and written as "major.minor.patch".
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

struct VersionTriple
{
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;

    auto operator<=>(const VersionTriple&) const = default;

    bool isZero() const { return major == 0 && minor == 0 && patch == 0; }

    // major in bits 0-7, minor in bits 8-15, patch in bits 16-23: the form in
    // which firmware versions travel between the update code and its callers.
    std::uint32_t packed() const
    {
        return std::uint32_t(major) | std::uint32_t(minor) << 8 | std::uint32_t(patch) << 16;
    }
    static VersionTriple fromPacked(std::uint32_t v)
    {
        return {std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF), std::uint8_t((v >> 16) & 0xFF)};
    }
};

// The version of the running program, which every update offer is compared
// with: the build's project() version.
inline constexpr VersionTriple runningProgramVersion {ORVANE_VERSION_MAJOR, ORVANE_VERSION_MINOR, ORVANE_VERSION_PATCH};

// The text split at "."; each of the first three parts read as a decimal
// number from its leading digits (no digits: 0), keeping the number's low
// eight bits as the version bytes on the devices do ("2.0.300" reads as
// 2.0.44, "2.0.1b" as 2.0.1). Fewer than three parts give 0.0.0 ("2.1", "").
VersionTriple parseVersionTriple(std::string_view text);

std::string formatVersionTriple(const VersionTriple& v);
