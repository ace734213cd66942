/*
 * Turns the Intel HEX text of an image entry into page-aligned byte segments, and computes CRC-32
 * checksums. readImageSegments streams the entry through a capped buffer into the decoder, refuses
 * on the first problem it finds, and passes the decoded address map to cutIntoSegments. That
 * groups the runs and bounds the total size before it allocates and fills the segments. A refusal
 * is a result that carries a reason and no segments.
 */
#include "update/firmware/ImageSegment.h"

#include "update/firmware/IntelHexDecoder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <istream>
#include <streambuf>

namespace {

// One entry per byte value for the reflected CRC-32 polynomial, so crc32Of needs one lookup per
// byte instead of eight shifts.
constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto crcTable = makeCrcTable();

// The page-rounded end of every segment must still be a 32-bit address.
constexpr std::uint64_t highestSegmentEnd = 0xFFFFFF00u;

// Clearing the low bits rounds down only while the page size is a power of two: with 256-byte
// pages 0x1234 becomes 0x1200.
constexpr std::uint64_t pageBelow(std::uint64_t address)
{
    return address & ~std::uint64_t { imagePageBytes - 1 };
}

// Runs that end up in one segment: [firstRun, lastRun] of the run map.
struct Group
{
    // Iterators into the caller's run map, which must stay unchanged while groups are in use;
    // endRun is one past the last run.
    AddressByteMap::Runs::const_iterator firstRun;
    AddressByteMap::Runs::const_iterator endRun;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

ImageSegments refused(std::string reason)
{
    ImageSegments result;
    result.reason = std::move(reason);
    return result;
}

// Hands the decoder the entry's bytes as they are inflated, so the whole text
// is never held at once, and stops at the cap.
class CappedEntryBuffer final : public std::streambuf
{
public:
    CappedEntryBuffer(juce::InputStream& entry, std::size_t capBytes) : entry(entry), cap(capBytes) {}

    std::size_t bytesRead() const { return total; }
    bool overCap() const { return over; }
    bool failed() const { return readFailed; }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (over || readFailed)
            return traits_type::eof();
        // One byte past the cap tells an oversized text from one of exactly the cap.
        const std::size_t room = cap - total + 1;
        const int want = static_cast<int>(std::min(chunk.size(), room));
        int got = 0;
        try
        {
            got = entry.read(chunk.data(), want);
        }
        catch (...)
        {
            readFailed = true;
            return traits_type::eof();
        }
        if (got <= 0)
            return traits_type::eof();
        total += static_cast<std::size_t>(got);
        if (total > cap)
        {
            // The chunk that crosses the cap is dropped whole; the caller tells this end from a
            // real one through overCap.
            over = true;
            return traits_type::eof();
        }
        setg(chunk.data(), chunk.data(), chunk.data() + got);
        return traits_type::to_int_type(chunk[0]);
    }

private:
    juce::InputStream& entry;
    const std::size_t cap;
    std::size_t total = 0;
    bool over = false;
    bool readFailed = false;
    std::array<char, 1 << 16> chunk {};
};

} // namespace

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes, std::uint32_t previous)
{
    // The inversion here undoes the one on return, so a checksum can be continued: crc32Of(b,
    // crc32Of(a)) equals that of a followed by b, and previous 0 starts afresh.
    std::uint32_t c = ~previous;
    for (const std::uint8_t b : bytes)
        c = crcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return ~c;
}

ImageSegments cutIntoSegments(const AddressByteMap& data)
{
    const auto& runs = data.runs();
    std::vector<Group> groups;
    std::uint64_t coveredBytes = 0;
    for (auto it = runs.begin(); it != runs.end(); ++it)
    {
        const std::uint64_t first = it->first;
        const std::uint64_t end = first + it->second.size();
        if (end > highestSegmentEnd || end < first)
            return refused("image holds bytes at 0x"
                           + juce::String::toHexString(static_cast<juce::int64>(first)).toUpperCase().toStdString()
                           + " or above the last whole page of the address space");
        // A run joins the group when it starts in the page holding the group's last byte, hence
        // end - 1. With 256-byte pages, a group ending at 0x1100 ends in page 0x1000, so a run at
        // 0x1180 opens a new one.
        if (!groups.empty() && pageBelow(first) == pageBelow(groups.back().end - 1))
        {
            // Counts the gap too, as the segment will fill it: 0x1000-0x1010 followed by
            // 0x1080-0x1090 adds 0x10, then 0x80, the 0x90 bytes allocated later.
            coveredBytes += end - groups.back().end;
            groups.back().end = end;
            groups.back().endRun = std::next(it);
        }
        else
        {
            coveredBytes += end - pageBelow(first);
            groups.push_back({ it, std::next(it), first, end });
        }
        // Bounded before anything is allocated for the bytes.
        if (coveredBytes > maxImageSegmentBytes)
            return refused("image covers more than " + std::to_string(maxImageSegmentBytes) + " bytes");
    }

    ImageSegments result;
    result.segments.reserve(groups.size());
    for (const Group& g : groups)
    {
        ImageSegment s;
        s.pageStart = static_cast<std::uint32_t>(pageBelow(g.first));
        s.startPage = static_cast<std::uint32_t>(g.first / imagePageBytes);
        s.endAddress = static_cast<std::uint32_t>(g.end);
        // Rounded down: with 256-byte pages an end of 0x1090 gives 0x10, the partly filled page,
        // while 0x1100 gives 0x11, the page after the last byte.
        s.endPage = static_cast<std::uint32_t>(g.end / imagePageBytes);
        // Starts at the page boundary, so bytes before the first run and between runs stay 0xFF;
        // nothing is padded after the end.
        s.bytes.assign(static_cast<std::size_t>(g.end - s.pageStart), 0xFF);
        for (auto run = g.firstRun; run != g.endRun; ++run)
        {
            const auto bytes = run->second.bytes();
            std::copy(bytes.begin(), bytes.end(),
                      s.bytes.begin() + static_cast<std::ptrdiff_t>(run->first - s.pageStart));
        }
        result.segments.push_back(std::move(s));
    }
    result.ok = true;
    return result;
}

ImageSegments readImageSegments(juce::InputStream& entry, std::size_t capBytes)
{
    juce::int64 declared = -1;
    try
    {
        declared = entry.getTotalLength();
    }
    catch (...)
    {
        return refused("image entry cannot be read");
    }
    if (declared >= 0 && static_cast<std::uint64_t>(declared) > capBytes)
        return refused("image text of " + std::to_string(declared) + " bytes is over " + std::to_string(capBytes));

    CappedEntryBuffer buffer(entry, capBytes);
    IntelHexDecoder image;
    {
        std::istream in(&buffer);
        in >> image;
        if (in.bad() || buffer.failed())
            return refused("image entry cannot be read");
    }
    // Checked before the decoder's errors: a text cut off at the cap could otherwise be reported
    // as malformed or as lacking its last record.
    if (buffer.overCap())
        return refused("image text is over " + std::to_string(capBytes) + " bytes");
    if (image.errorCount > 0)
        return refused("image text has " + std::to_string(image.errorCount)
                       + " errors, the first: " + (image.errors.empty() ? std::string() : image.errors.front()));
    // An entry that ends early (a damaged archive) reads as a short text.
    if (declared >= 0 && buffer.bytesRead() != static_cast<std::uint64_t>(declared))
        return refused("image entry ended after " + std::to_string(buffer.bytesRead()) + " of "
                       + std::to_string(declared) + " bytes");
    // Catches a text cut between records even when the entry's length is unknown.
    if (!image.endOfFileSeen)
        return refused("image text has no end-of-file record");
    return cutIntoSegments(image.data);
}
