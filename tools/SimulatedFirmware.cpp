/*
 * Builds firmware images that carry their own version, and wraps them as Intel HEX text or zip
 * archives. simulatedImage writes a text header and versionOfImage reads it back, so the two must
 * agree on the header's wording. The same arguments give the same image again, as the filler comes
 * from a seeded generator. makeZip reaches an exact length by building the archive twice through
 * buildZip.
 */
#include "tools/SimulatedFirmware.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// "orvane simulated firmware, product 53, version 1.1.0\n"
constexpr std::string_view magic = "orvane simulated firmware, product ";
// The whole header line must fit in this many bytes. The magic takes 35, a product id at most 5
// and ", version " 10, which leaves 46 for the version text and its newline.
constexpr std::size_t headerLimit = 96;

Bytes buildZip(const std::vector<ZipItem>& items, std::optional<std::size_t> padding)
{
    juce::ZipFile::Builder builder;
    // One fixed time for all entries, so that archives built at different moments do not differ by
    // their timestamps.
    const juce::Time when(2024, 0, 1, 12, 0);
    // Streams over the bytes, not copies: they all outlive writeToStream,
    // and JUCE's copy of an empty block passes null to memcpy.
    for (const auto& item : items)
        builder.addEntry(new juce::MemoryInputStream(item.bytes.data(), item.bytes.size(), false), item.level,
                         juce::String::fromUTF8(item.name.c_str()), when);
    // A padding of 0 still adds an empty entry, while no padding adds none. The bytes live at
    // function scope because the stream reads them only in writeToStream.
    const Bytes pad(padding.value_or(0), 0);
    if (padding)
        builder.addEntry(new juce::MemoryInputStream(pad.data(), pad.size(), false), 0, "padding.bin", when);
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

} // namespace

std::uint16_t releaseNumberOf(const VersionTriple& v)
{
    // 1.2.3 gives 0x0123. The masks keep a minor or patch above 15 from spilling into its
    // neighbour's bits.
    return std::uint16_t(v.major << 8 | (v.minor & 0x0F) << 4 | (v.patch & 0x0F));
}

VersionTriple nextVersionOf(const VersionTriple& v)
{
    // The patch starts again from 0: 1.4.7 gives 1.5.0.
    return { v.major, std::uint8_t(v.minor + 1), 0 };
}

std::string nextVideoConsoleVersionOf(const std::string& version)
{
    const auto parts = juce::StringArray::fromTokens(juce::String(version), ".", "");
    if (parts.size() < 3)
        return {};
    auto next = parts;
    // The padding restores leading zeros that the number loses: "07" becomes 8, then "08". It
    // never shortens, so "99" becomes "100".
    next.set(2, juce::String(parts[2].getIntValue() + 1).paddedLeft('0', parts[2].length()));
    return next.joinIntoString(".").toStdString();
}

Bytes simulatedImage(std::uint16_t productId, const VersionTriple& version, std::size_t size)
{
    const std::string header = std::string(magic) + std::to_string(productId) + ", version "
                               + formatVersionTriple(version) + "\n";
    Bytes image(header.begin(), header.end());
    // A filler of the product and version's own, so that two images differ throughout.
    std::uint32_t state = 0x9E3779B9u ^ (std::uint32_t(productId) << 16) ^ releaseNumberOf(version);
    // A size below the header's length leaves the header whole, so the image is then longer than
    // asked.
    while (image.size() < size)
    {
        // A xorshift step, which never takes a nonzero state to zero. A shorter image is therefore
        // the beginning of a longer one of the same product and version.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image.push_back(std::uint8_t(state));
    }
    return image;
}

std::optional<VersionTriple> versionOfImage(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), std::min(size, headerLimit));
    if (text.rfind(magic, 0) != 0)
        return std::nullopt;
    const auto line = text.substr(0, text.find('\n'));
    const auto at = line.find(", version ");
    // Without a newline in the text the two sizes are equal: the header was cut off, and part of a
    // version must not pass for all of it.
    if (at == std::string_view::npos || line.size() == text.size())
        return std::nullopt;
    return parseVersionTriple(line.substr(at + 10));
}

std::string intelHex(const Bytes& bytes, std::uint32_t address, bool endRecord)
{
    std::string text;
    const auto record = [&text](std::uint8_t type, std::uint16_t offset, const std::uint8_t* data, std::size_t n) {
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", unsigned(n), unsigned(offset), unsigned(type));
        text += head;
        unsigned sum = unsigned(n) + (offset >> 8) + (offset & 0xFF) + type;
        for (std::size_t i = 0; i < n; ++i)
        {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", unsigned(data[i]));
            text += pair;
            sum += data[i];
        }
        char tail[4];
        // The checksum brings the record's byte sum to 0 modulo 256. The end record sums to 1 and
        // gets FF; the outer mask turns 0x100 into 00 when the sum is already 0.
        std::snprintf(tail, sizeof tail, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        text += tail;
        text += "\n";
    };
    std::optional<std::uint16_t> upper;
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::uint32_t a = address + std::uint32_t(at);
        // An empty optional equals no value, so the first data record is preceded by an address
        // record even when the upper half is 0.
        if (upper != std::uint16_t(a >> 16))
        {
            upper = std::uint16_t(a >> 16);
            const std::uint8_t base[2] = { std::uint8_t(*upper >> 8), std::uint8_t(*upper) };
            record(4, 0, base, 2);
        }
        // A record never crosses a 64 KiB boundary.
        const std::size_t n = std::min<std::size_t>({ 16, bytes.size() - at, 0x10000 - (a & 0xFFFF) });
        // 20 bytes from 0xFFF8 on become a record of 8 at offset 0xFFF8, a new address record,
        // then one of 12 at offset 0.
        record(0, std::uint16_t(a & 0xFFFF), bytes.data() + at, n);
        at += n;
    }
    if (endRecord)
        record(1, 0, nullptr, 0);
    return text;
}

Bytes makeZip(const std::vector<ZipItem>& items, std::optional<std::size_t> exactBytes)
{
    if (!exactBytes)
        return buildZip(items, std::nullopt);
    // The probe already holds the empty padding entry, so its size includes that entry's own
    // headers. A probe of 900 bytes and a wish for 1000 give 100 bytes of padding.
    const Bytes probe = buildZip(items, 0);
    if (probe.size() > *exactBytes)
        return {};
    // A stored entry grows the archive by exactly its own growth.
    Bytes sized = buildZip(items, *exactBytes - probe.size());
    return sized.size() == *exactBytes ? sized : Bytes {};
}

} // namespace sim
