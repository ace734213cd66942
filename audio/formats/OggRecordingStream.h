// Reads a device recording (audio/formats/OggRecordingLayout.h) from any byte
// source: the headers and the length at open, then frames at any position,
// in order or by seeking (a bisection over the pages' granule positions, so
// opening and seeking never walk the whole file). Pages go through libogg's
// CRC check. Free of JUCE, so it can be fuzzed on its own.
//
// Every count and length it reads is bounded by the bytes there are: the
// length by what the audio bytes can hold, the marker table by its packet,
// the headers by maxHeaderBytes; memory stays within a fixed page cache.
#pragma once

#include "audio/formats/OggRecordingLayout.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace oggrec {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t size() = 0;
    // Copies up to n bytes from offset; answers how many it copied.
    virtual std::size_t readAt(std::int64_t offset, void* dest, std::size_t n) = 0;
};

enum class Codec
{
    pcm,
    imaAdpcm
};

struct Marker
{
    std::uint32_t identifier = 0;
    std::uint32_t order = 0;
    std::uint32_t offset = 0;
    bool dropout = false;
};

struct StreamInfo
{
    Codec codec = Codec::pcm;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0; // as read: 16 or 24 for PCM, 16 for ADPCM
    int blockBytes = 0;    // ADPCM
    int framesPerBlock = 0;
    std::int64_t lengthInFrames = 0;
    // Granules of the pages flagged BOS and EOS; 0 where there is none or it is -1.
    std::int64_t bosGranule = 0;
    std::int64_t eosGranule = 0;
    std::vector<Marker> markers;
};

enum class OpenResult
{
    ok,
    notOgg,           // no Ogg page at the start
    unsupportedCodec, // a codec identifier or version this reader does not know
    malformed         // broken or unreadable headers
};

// Headers larger than this (the marker table takes 16 bytes a marker) are refused.
constexpr std::int64_t maxHeaderBytes = std::int64_t(16) << 20;

// How a seek finds its page: a bisection down to bisectBytes, then a walk;
// a position less than walkBytes of audio ahead is walked to directly.
// Small values make a small file (a fuzzer's input) bisect too.
struct SeekTuning
{
    std::int64_t bisectBytes = 128 * 1024;
    std::int64_t walkBytes = 256 * 1024;
};

class OggRecordingStream
{
public:
    // The source must outlive the stream.
    explicit OggRecordingStream(ByteSource& source, SeekTuning tuning = {});
    ~OggRecordingStream();
    OggRecordingStream(const OggRecordingStream&) = delete;
    OggRecordingStream& operator=(const OggRecordingStream&) = delete;

    OpenResult open();
    const StreamInfo& info() const { return streamInfo; }

    // After a successful open: frames [start, start + count) into
    // dest[c] + destOffset for c < numDest (null entries skipped), as
    // left-justified 32-bit samples. Channels the stream lacks and frames
    // outside the recording or on lost pages are silence.
    void read(std::int32_t* const* dest, int numDest, int destOffset, std::int64_t start, int count);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    StreamInfo streamInfo;
};

} // namespace oggrec
