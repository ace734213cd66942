// 4-bit IMA ADPCM in the block layout of WAV files (format tag 0x11), the
// devices' compressed recordings. Free of JUCE, so the recording reader can
// be fuzzed on its own.
//
// A block of blockBytes for C channels: per channel a 4-byte header (s16 LE
// first sample, u8 step index 0..88, u8 0), then groups of 4 bytes per
// channel in turn, each 8 samples of that channel, low nibble first. It
// holds 1 + (blockBytes - 4C) * 2 / C frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace imaadpcm {

constexpr int maxStepIndex = 88;

extern const std::array<std::int16_t, maxStepIndex + 1> stepTable;
extern const std::array<std::int8_t, 16> indexTable;

struct ChannelState
{
    int predictor = 0;
    int stepIndex = 0;
};

// The signed change a nibble makes at a step size: (2d + 1) * step / 8,
// truncated, as ffmpeg's decoder has it (the reference's shifted partial
// steps round differently), so both decode the same blocks to the same
// samples.
inline int nibbleDifference(int step, unsigned nibble)
{
    const int diff = ((2 * static_cast<int>(nibble & 7) + 1) * step) >> 3;
    return (nibble & 8) ? -diff : diff;
}

inline int expandNibble(ChannelState& s, unsigned nibble)
{
    int predictor = s.predictor + nibbleDifference(stepTable[static_cast<std::size_t>(s.stepIndex)], nibble);
    predictor = predictor < -32768 ? -32768 : predictor > 32767 ? 32767 : predictor;
    s.predictor = predictor;
    const int index = s.stepIndex + indexTable[nibble & 15];
    s.stepIndex = index < 0 ? 0 : index > maxStepIndex ? maxStepIndex : index;
    return predictor;
}

// Frames a block of blockBytes holds for channels; 0 when that is no block size.
int framesPerBlock(int blockBytes, int channels);

// Decodes one whole block into dest[c][0, framesPerBlock) for every channel,
// each sample shifted left by shift (16 gives left-justified 32-bit values).
// False, with nothing written, when a header's step index is out of range.
bool decodeBlock(const std::uint8_t* block, int blockBytes, int channels, std::int32_t* const* dest, int shift);

} // namespace imaadpcm
