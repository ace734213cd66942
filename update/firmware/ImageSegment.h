// A wireless unit's radio or DSP image as the loader channel writes it: the
// contiguous runs of a decoded Intel HEX image, each widened to whole 256-byte
// flash pages at its start, and the CRC-32 the unit answers for a flash range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace juce {
class InputStream;
}
class AddressByteMap;

struct ImageSegment
{
    std::uint32_t startPage = 0;  // first address / 256
    std::uint32_t endPage = 0;    // end address / 256
    std::uint32_t pageStart = 0;  // first address rounded down to a multiple of 256
    std::uint32_t endAddress = 0; // one past the last byte
    // From pageStart up to endAddress.
    std::vector<std::uint8_t> bytes;

    bool operator==(const ImageSegment&) const = default;
};

inline constexpr std::uint32_t imagePageBytes = 256;

// The standard reflected CRC-32 (polynomial 0xEDB88320, as zlib's crc32):
// "123456789" gives 0xCBF43926, no bytes give 0. previous continues an
// earlier checksum, so crc32Of(b, crc32Of(a)) is the checksum of a then b.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes, std::uint32_t previous = 0);

// What an image text may hold at most, and what its segments may cover at
// most: far above any unit's flash, so only a broken or hostile file meets it.
inline constexpr std::size_t maxImageTextBytes = std::size_t { 64 } << 20;
inline constexpr std::size_t maxImageSegmentBytes = std::size_t { 64 } << 20;

struct ImageSegments
{
    bool ok = false;
    std::vector<ImageSegment> segments; // in address order; empty unless ok
    std::string reason;                 // why not, when !ok

    explicit operator bool() const { return ok; }
};

// Cuts a decoded image into segments, one per run of consecutive addresses.
// Runs that share a 256-byte page go into one segment, since writing either
// page alone would overwrite the other's bytes; the gaps inside a segment
// (below a run's first address, between such runs) hold 0xFF, as erased
// flash. Refused with a reason: bytes in the top page of the 32-bit address
// space (the page-rounded end would not fit), or segments covering more than
// maxImageSegmentBytes in all.
ImageSegments cutIntoSegments(const AddressByteMap& data);

// Reads a whole image entry (an archive's entry stream, inflated as it is
// read) of at most capBytes, decodes it as Intel HEX and cuts it into
// segments. Refused with a reason, before anything is sent to a unit: a text
// over the cap, a read error, any decoding error, no end-of-file record
// (a damaged file would leave holes that get flashed as 0xFF), or what
// cutIntoSegments refuses. An empty text is refused too (no end record).
ImageSegments readImageSegments(juce::InputStream& entry, std::size_t capBytes = maxImageTextBytes);
