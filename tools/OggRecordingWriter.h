// Writes device recordings for tests: UGG and EGG files in the layout of
// audio/formats/OggRecordingLayout.h, PCM 16/24-bit or 4-bit IMA ADPCM at any rate
// and channel count, with a marker table, and as the consecutive parts of
// one recording that a device splits. Also the page-level edits that make
// damaged files (a page's bytes changed and its CRC set again).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

enum class RecordingCodec
{
    pcm16,
    pcm24,
    imaAdpcm
};

struct RecordingMarker
{
    std::uint32_t offset = 0; // frame within the file
    bool dropout = false;
    std::uint32_t identifier = 0;
    std::uint32_t order = 0;
};

struct RecordingSpec
{
    RecordingCodec codec = RecordingCodec::pcm16;
    int sampleRate = 48000;
    int channels = 2;
    // Frames of the recording before this file: the first page's granule.
    std::int64_t firstGranule = 0;
    std::uint32_t serial = 0x52454330;
    // The marker table (give a UGG file none).
    std::vector<RecordingMarker> markers;
    int framesPerPacket = 1024; // PCM
    int adpcmBlockBytes = 1024; // what ffmpeg's adpcm_ima_wav writes by default
    int packetsPerPage = 8;     // at most; fewer where they would not fit one page
    // Tests of other codecs: these 8 bytes as the codec identifier, this major version.
    std::string codecId;
    std::uint16_t majorVersion = 0;
};

// samples[c][f], within the codec's range (16-bit for the ADPCM encoder).
// False when the spec is unusable or the file cannot be written.
bool writeOggRecording(const std::string& path, const RecordingSpec& spec,
                       const std::vector<std::vector<int>>& samples);

// Whole ADPCM blocks of spec.adpcmBlockBytes as they stand (ffmpeg's, say);
// the recording is their first `frames` frames.
bool writeOggAdpcmBlocks(const std::string& path, const RecordingSpec& spec, const std::string& blocks,
                         std::int64_t frames);

// One recording split into files: part i holds the next partFrames[i]
// frames; its first granule continues the part before. Markers of
// spec.markers count from the recording's start and go to the part they
// fall in.
bool writeOggRecordingParts(const std::vector<std::string>& paths, const RecordingSpec& spec,
                            const std::vector<std::vector<int>>& samples, const std::vector<std::int64_t>& partFrames);

// 16-bit samples as WAV IMA ADPCM blocks of blockBytes; the last block is
// padded with silence. Empty when blockBytes fits no block.
std::string encodeImaAdpcm(const std::vector<std::vector<int>>& samples, int blockBytes);

struct OggPageSpan
{
    std::size_t offset = 0;
    std::size_t bytes = 0;
    std::int64_t granule = 0;
    bool bos = false;
    bool eos = false;
};

// The valid pages of a file's bytes, in order.
std::vector<OggPageSpan> oggPages(const std::string& bytes);

// Lets edit change page pageIndex in place, then sets its CRC again.
bool editOggPage(
    std::string& bytes, std::size_t pageIndex,
    const std::function<void(unsigned char* header, long headerBytes, unsigned char* body, long bodyBytes)>& edit);

} // namespace sim
