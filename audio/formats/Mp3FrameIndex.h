// The byte layer of MP3 files: MPEG audio Layer III frame headers, the
// ID3v2 tags in front of the frames, the Xing/Info frame with LAME's
// extension, and the index of frame positions that a bounded walk builds.
// Free of the framework, so that the fuzzer builds it on its own.
//
// Every length read from a file is held against the bytes left before
// anything is allocated or walked: an ID3v2 tag larger than the rest of the
// file refuses the file, a frame running past the end ends the walk, and the
// index holds at most one entry per smallest possible frame of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mp3 {

// One frame header (4 bytes). Only Layer III with a bit rate from the table
// (no free format) counts as a frame.
struct FrameHeader
{
    bool mpeg1 = true; // false: MPEG-2 or MPEG-2.5 (half the samples per frame)
    int sampleRate = 0;
    int bitRate = 0; // kbit/s
    int channels = 0;
    int frameBytes = 0; // the whole frame, header included
    int samplesPerFrame = 0;
    int sideInfoBytes = 0; // after the header and the optional CRC
    bool crc = false;
    // The header bits that stay the same along one stream: sync, version,
    // layer, sample rate and mono against the other channel modes.
    std::uint32_t streamBits = 0;

    bool sameStream(const FrameHeader& other) const { return streamBits == other.streamBits; }
    int mainDataOffset() const { return 4 + (crc ? 2 : 0) + sideInfoBytes; }
};

std::optional<FrameHeader> parseFrameHeader(const std::uint8_t* fourBytes);

// The smallest frame of any Layer III stream, which bounds the index.
inline constexpr int smallestFrameBytes = 24;
// The decoder's own delay in samples (the synthesis filter bank), which the
// LAME tag's encoder delay does not include.
inline constexpr int decoderDelay = 529;

// How many bytes before this frame its main data begins (the bit reservoir).
// frame holds the whole frame.
int mainDataBegin(std::span<const std::uint8_t> frame, const FrameHeader& header);

// The Xing/Info frame that encoders put first: counts, and LAME's gapless
// fields. frame holds the whole first frame.
struct InfoTag
{
    std::optional<std::uint32_t> frames; // audio frames after this one
    std::optional<std::uint32_t> bytes;  // from this frame to the end of the last
    bool gapless = false;                // LAME's extension gave the next two
    int encoderDelay = 0;
    int encoderPadding = 0;
};
std::optional<InfoTag> parseInfoTag(std::span<const std::uint8_t> frame, const FrameHeader& header);

// ID3v2: the 10-byte header, and the whole tag's length with the optional
// footer. nullopt when the bytes are no ID3v2 header.
struct Id3v2Header
{
    int majorVersion = 0;
    std::uint8_t flags = 0;
    std::uint64_t totalBytes = 0;
};
std::optional<Id3v2Header> parseId3v2Header(std::span<const std::uint8_t> tenBytes);

// A user text frame (TXXX): description and value as UTF-8.
struct UserText
{
    std::string description;
    std::string value;
};

// The TXXX frames of a whole ID3v2 tag (header included), versions 2.3 and
// 2.4, in their order; unsynchronisation, extended headers, grouping and
// data length indicators are undone, compressed and encrypted frames
// skipped. Text in Latin-1, UTF-16 or UTF-8 comes back as valid UTF-8; a
// frame with several values (2.4) gives its first.
std::vector<UserText> readUserTexts(std::span<const std::uint8_t> tag);

// An ID3v2.4 tag in UTF-8: the encoder's name and settings (TSSE), then one
// TXXX frame a text; nullopt when a frame or the tag would not fit ID3v2's
// 28-bit sizes.
std::optional<std::vector<std::uint8_t>> makeId3v2Tag(const std::vector<UserText>& texts, std::string_view encoder);

// Turns arbitrary bytes into valid UTF-8: every malformed sequence becomes
// U+FFFD.
std::string validUtf8(std::string_view bytes);

// Random access to a file's bytes.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Up to n bytes from pos; how many came.
    virtual std::size_t readAt(std::uint64_t pos, std::uint8_t* dest, std::size_t n) = 0;
};

class MemoryByteSource final : public ByteSource
{
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
    std::uint64_t size() const override { return bytes.size(); }
    std::size_t readAt(std::uint64_t pos, std::uint8_t* dest, std::size_t n) override;

private:
    std::span<const std::uint8_t> bytes;
};

// A window of the source, refilled as the walk and the decoder move on, so
// that neither reads the file a few bytes at a time.
class ByteWindow
{
public:
    static constexpr std::size_t capacity = 64 * 1024;

    explicit ByteWindow(ByteSource& source);
    std::uint64_t size() const { return sourceSize; }
    // The n bytes (n <= capacity / 2) at pos, valid until the next call;
    // nullptr when fewer are left or the source fails.
    const std::uint8_t* at(std::uint64_t pos, std::size_t n);

private:
    ByteSource& source;
    std::uint64_t sourceSize;
    std::vector<std::uint8_t> buffer;
    std::uint64_t start = 0;
    std::size_t length = 0;
};

// What is in front of the audio: the ID3v2 tags' TXXX frames, the stream's
// format (the first frame's header), the Info frame when there is one, and
// where the first audio frame starts.
struct StreamStart
{
    FrameHeader format;
    std::optional<InfoTag> info;
    std::uint64_t firstFrame = 0; // the Info frame's position when there is one
    std::uint64_t audioStart = 0; // the first audio frame's position
    std::vector<UserText> userTexts;
};

// Reads the tags in front and finds the first frame (confirmed by the two
// frames after it, or by the end of the file). nullopt when the bytes hold no
// Layer III stream there: other containers (RIFF, RF64, FORM, OggS, fLaC) are
// refused by their magic, an ID3v2 tag longer than the bytes left refuses the
// file, and the first frame must start within searchBytes after the tags.
std::optional<StreamStart> readStreamStart(ByteWindow& window);
inline constexpr std::uint64_t searchBytes = 64 * 1024;

// The audio frames' positions, walked on demand from the first audio frame.
// Frames of another stream (version, layer, rate or channel count) and
// garbage between frames are skipped by a resync that needs a second frame
// right after the found one; a frame running past the end ends the walk.
class FrameIndex
{
public:
    FrameIndex(ByteWindow& window, const FrameHeader& format, std::uint64_t audioStart);

    // Walks on until frame n (from 0) is indexed or the stream ends; whether
    // it is indexed.
    bool reach(std::uint64_t n);
    void walkToEnd();
    bool complete() const { return ended; }
    std::uint64_t count() const { return offsets.size(); }
    std::uint64_t offset(std::uint64_t n) const { return offsets[n]; }
    int size(std::uint64_t n) const { return sizes[n]; }

private:
    void step();
    std::optional<std::uint64_t> resync(std::uint64_t from);
    bool frameAt(std::uint64_t pos, FrameHeader& header);

    ByteWindow& window;
    FrameHeader format;
    std::uint64_t next;
    bool ended = false;
    std::vector<std::uint64_t> offsets;
    std::vector<std::uint16_t> sizes;
};

} // namespace mp3
