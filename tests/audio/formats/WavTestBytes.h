// Hand-made RIFF bytes for the WAV tests: chunks, format bodies and whole
// files, each field spelled out so a test shows the layout it feeds.
#pragma once

#include <cstdint>
#include <string>

namespace wav_test_bytes {

inline std::string le16(std::uint16_t v)
{
    return { char(v & 0xFF), char(v >> 8) };
}

inline std::string le32(std::uint32_t v)
{
    return { char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24) };
}

inline std::string le64(std::uint64_t v)
{
    return le32(std::uint32_t(v)) + le32(std::uint32_t(v >> 32));
}

// A chunk with its declared size (the body's length unless given) and,
// when pad is set, the pad byte after an odd body.
inline std::string chunk(const std::string& id, const std::string& body, bool pad = true)
{
    std::string c = id + le32(std::uint32_t(body.size())) + body;
    if (pad && (body.size() & 1))
        c += '\0';
    return c;
}

inline std::string chunkDeclaring(const std::string& id, std::uint32_t declared, const std::string& body)
{
    return id + le32(declared) + body;
}

// A plain WAVEFORMAT body: tag 1 (PCM) or 3 (float).
inline std::string fmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint16_t align = std::uint16_t(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

inline std::string pcmFormat(std::uint16_t channels = 2, std::uint32_t rate = 48000, std::uint16_t bits = 16)
{
    return chunk("fmt ", fmtBody(1, channels, rate, bits));
}

// RIFF/WAVE around the chunks, the RIFF size as the bytes give it unless
// another is named.
inline std::string riff(const std::string& chunks)
{
    return "RIFF" + le32(std::uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
}

inline std::string riffDeclaring(std::uint32_t riffSize, const std::string& chunks)
{
    return "RIFF" + le32(riffSize) + "WAVE" + chunks;
}

// A "cue " body: the count field, then points with identifier i + 1 (bit 31
// set for odd i), order i, chunk "data", and offset 100 * i.
inline std::string cueBody(std::uint32_t countField, std::uint32_t points)
{
    std::string b = le32(countField);
    for (std::uint32_t i = 0; i < points; ++i)
        b += le32((i + 1) | ((i & 1) ? 0x80000000u : 0)) + le32(i) + "data" + le32(0) + le32(0) + le32(100 * i);
    return b;
}

} // namespace wav_test_bytes
