// The WAV file's byte layer, free of JUCE so it can be fuzzed on its own: a
// bounded walk over the RIFF/RF64 chunks that finds the audio and collects
// the metadata under the framework's key names, and the builder of the
// header our writer puts in front of the samples.
//
// Every length and count read from the file is cut to the bytes that are
// there before anything is allocated or looped over; the walk reads through
// a ByteSource and never holds the audio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wavchunks {

// Random access to a file's bytes.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() = 0;
    // Reads up to count bytes at offset; how many it read (short at the end
    // or on an error).
    virtual std::size_t read(std::uint64_t offset, void* into, std::size_t count) = 0;
};

class MemorySource final : public ByteSource
{
public:
    MemorySource(const void* data, std::size_t size) : bytes(static_cast<const std::uint8_t*>(data)), length(size) {}
    std::uint64_t size() override { return length; }
    std::size_t read(std::uint64_t offset, void* into, std::size_t count) override;

private:
    const std::uint8_t* bytes;
    std::size_t length;
};

// Keys and values in the order the file gives them.
using Metadata = std::vector<std::pair<std::string, std::string>>;

enum class Encoding
{
    none,
    integer,  // PCM: 8-bit unsigned, 16/24/32-bit signed, little-endian
    ieeeFloat // 32-bit
};

enum class Status
{
    ok,
    notWav,           // no RIFF/RF64 "WAVE" header
    noFormat,         // no usable "fmt " chunk
    unsupportedFormat // a codec, sample size, channel count or rate we do not read
};

struct Layout
{
    Status status = Status::notWav;
    bool rf64 = false;
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t channelMask = 0;
    bool extensible = false;
    Encoding encoding = Encoding::none;
    std::uint32_t bytesPerFrame = 0;
    // The first "data" chunk: where its bytes start and the whole frames of
    // it that are in the file (0 without a data chunk).
    std::uint64_t dataOffset = 0;
    std::uint64_t frames = 0;
    Metadata metadata;
};

// Top-level chunks looked at; files have a handful, so a file of millions
// of empty chunks costs no more than this many small reads.
constexpr std::size_t maxChunks = 4096;
// "cue " chunks of this size or more are read in the constant form: only
// their last point is listed.
constexpr std::uint64_t constantCueChunkBytes = 20000;
constexpr std::size_t cuePointBytes = 24;
// Metadata chunks (bext, iXML, LIST) larger than this are skipped unread.
constexpr std::uint64_t maxMetadataChunkBytes = std::uint64_t(64) << 20;
// Labels, notes and INFO texts kept from the LIST chunks of one file.
constexpr std::size_t maxListEntries = 100000;
constexpr std::uint16_t maxChannels = 256;

Layout walk(ByteSource& source);

// --- writing ---------------------------------------------------------------

struct Bext
{
    std::string description, originator, originatorRef, originationDate, originationTime;
    std::uint64_t timeReference = 0;
    std::string codingHistory;
    bool operator==(const Bext&) const = default;
};

struct CuePoint
{
    std::uint32_t identifier = 0, order = 0, chunkId = 0, chunkStart = 0, blockStart = 0, offset = 0;
    bool operator==(const CuePoint&) const = default;
};

struct Label
{
    std::uint32_t identifier = 0;
    std::string text;
    bool operator==(const Label&) const = default;
};

// What goes before the samples, besides the format.
struct HeaderParts
{
    bool hasBext = false;
    Bext bext;
    std::string ixml; // empty: no iXML chunk
    std::vector<CuePoint> cues;
    std::vector<Label> labels, notes;
    bool operator==(const HeaderParts&) const = default;
};

// The parts that metadata under the reader's keys asks for (keys compared
// ignoring case, as the framework's metadata lists do). Counts are bounded
// by the number of entries.
HeaderParts partsFromMetadata(const Metadata& metadata);

struct Format
{
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 48000;
    std::uint16_t bitsPerSample = 24; // 8, 16, 24 integer; 32 float
};

bool canWrite(const Format& format);

// The whole header up to and including the "data" chunk's size field, for
// dataBytes of samples (frames of them). Its length does not depend on
// dataBytes: the writer writes it first with 0 and again when it closes. A
// file whose RIFF size would pass 32 bits gets the RF64 form with a "ds64"
// chunk where the RIFF form keeps a "JUNK" chunk of the same size.
std::vector<std::uint8_t> header(const Format& format, const HeaderParts& parts, std::uint64_t dataBytes,
                                 std::uint64_t frames);

} // namespace wavchunks
