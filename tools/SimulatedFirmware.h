// The firmware the simulated units take, made for them and never the
// maker's: an image is a header naming its product and version followed by
// filler, so that a unit that boots it reports that version; and the forms
// the update host serves images in, Intel HEX text and zip archives (the
// wireless units' archives), which the updaters' tests write too.
#pragma once

#include "update/manifest/VersionTriple.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The main image an update brings a simulated wireless unit: 32 chunks of
// the 1536 bytes it takes at a time.
inline constexpr std::size_t wirelessMainImageBytes = 32 * 1536;

// A version as a USB release number (and a receiver's status word) carry it:
// major in the high byte, minor and patch a nibble each.
std::uint16_t releaseNumberOf(const VersionTriple& version);

// The version a unit one version behind is offered: the next minor one.
VersionTriple nextVersionOf(const VersionTriple& version);
// A video console's likewise: its third part one up, as wide as it was, and
// its build kept ("1.2.07.1190" gives "1.2.08.1190"); "" for a text of
// fewer than three parts.
std::string nextVideoConsoleVersionOf(const std::string& version);

// An image of exactly size bytes (at least the header's) for the product at
// version: the header, then a filler that differs from image to image.
std::vector<std::uint8_t> simulatedImage(std::uint16_t productId, const VersionTriple& version, std::size_t size);
// The version the header of an image made so names; none for other bytes.
std::optional<VersionTriple> versionOfImage(const std::uint8_t* bytes, std::size_t size);
inline std::optional<VersionTriple> versionOfImage(const std::vector<std::uint8_t>& image)
{
    return versionOfImage(image.data(), image.size());
}

// Intel HEX of bytes from address on: 16-byte data records, an extended
// linear address record wherever the upper 16 bits change, and (unless told
// otherwise) the end-of-file record.
std::string intelHex(const std::vector<std::uint8_t>& bytes, std::uint32_t address, bool endRecord = true);

struct ZipItem
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    int level = 0; // 0 stored, 1-9 deflated
};
// A zip of the items in order; with exactBytes, a stored "padding.bin" at
// the end makes it exactly that long (empty when it cannot: too small).
std::vector<std::uint8_t> makeZip(const std::vector<ZipItem>& items,
                                  std::optional<std::size_t> exactBytes = std::nullopt);

} // namespace sim
