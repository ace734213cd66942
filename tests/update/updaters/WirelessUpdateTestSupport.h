// What the wireless updater tests share: Intel HEX text written in-process,
// zip archives made by JUCE's builder (sized exactly, as the built-in image
// table wants them, by a stored padding entry).
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace wireless_test {

using Bytes = std::vector<std::uint8_t>;

// Intel HEX of bytes from address on: 16-byte data records, an extended
// linear address record wherever the upper 16 bits change, and (unless told
// otherwise) the end-of-file record.
inline std::string intelHex(const Bytes& bytes, std::uint32_t address, bool endRecord = true)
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
        std::snprintf(tail, sizeof tail, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
        text += tail;
        text += "\n";
    };
    std::optional<std::uint16_t> upper;
    for (std::size_t at = 0; at < bytes.size();)
    {
        const std::uint32_t a = address + std::uint32_t(at);
        if (upper != std::uint16_t(a >> 16))
        {
            upper = std::uint16_t(a >> 16);
            const std::uint8_t base[2] = { std::uint8_t(*upper >> 8), std::uint8_t(*upper) };
            record(4, 0, base, 2);
        }
        // A record never crosses a 64 KiB boundary.
        const std::size_t n = std::min<std::size_t>({ 16, bytes.size() - at, 0x10000 - (a & 0xFFFF) });
        record(0, std::uint16_t(a & 0xFFFF), bytes.data() + at, n);
        at += n;
    }
    if (endRecord)
        record(1, 0, nullptr, 0);
    return text;
}

inline Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct ZipItem
{
    std::string name;
    Bytes bytes;
    int level = 0; // 0 stored, 1-9 deflated
};

namespace detail {

inline Bytes buildZip(const std::vector<ZipItem>& items, std::optional<std::size_t> padding)
{
    juce::ZipFile::Builder builder;
    const juce::Time when(2024, 0, 1, 12, 0);
    // Streams over the bytes, not copies: they all outlive writeToStream,
    // and JUCE's copy of an empty block passes null to memcpy.
    for (const auto& item : items)
        builder.addEntry(new juce::MemoryInputStream(item.bytes.data(), item.bytes.size(), false), item.level,
                         juce::String::fromUTF8(item.name.c_str()), when);
    const Bytes pad(padding.value_or(0), 0);
    if (padding)
        builder.addEntry(new juce::MemoryInputStream(pad.data(), pad.size(), false), 0, "padding.bin", when);
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

} // namespace detail

// A zip of the items in order; with exactBytes, a stored "padding.bin" at
// the end makes it exactly that long (empty when it cannot: too small).
inline Bytes makeZip(const std::vector<ZipItem>& items, std::optional<std::size_t> exactBytes = std::nullopt)
{
    if (!exactBytes)
        return detail::buildZip(items, std::nullopt);
    const Bytes probe = detail::buildZip(items, 0);
    if (probe.size() > *exactBytes)
        return {};
    // A stored entry grows the archive by exactly its own growth.
    Bytes sized = detail::buildZip(items, *exactBytes - probe.size());
    return sized.size() == *exactBytes ? sized : Bytes {};
}

} // namespace wireless_test
