// Signals for recording-format tests and reading them back through a reader.
#pragma once

#include "audio/formats/ImaAdpcm.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

using Channels = std::vector<std::vector<int>>;

// A tone per channel with some noise, at most 0.7 of full scale for bits.
inline Channels testSignal(int channels, std::int64_t frames, int bits, double rate, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    const double full = std::ldexp(1.0, bits - 1) - 1.0;
    Channels out(static_cast<std::size_t>(channels), std::vector<int>(static_cast<std::size_t>(frames)));
    for (int c = 0; c < channels; ++c)
        for (std::int64_t f = 0; f < frames; ++f)
        {
            const double tone = 0.6
                                * std::sin(2.0 * juce::MathConstants<double>::pi * (220.0 * (c + 1)) * double(f)
                                           / rate);
            out[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = static_cast<int>(
                std::lround(full * (tone + noise(random))));
        }
    return out;
}

// count frames from start, every sample shifted back to its bits (the
// reader gives left-justified 32-bit integers).
inline Channels readFrames(juce::AudioFormatReader& reader, int bits, std::int64_t start, int count)
{
    Channels out(reader.numChannels, std::vector<int>(static_cast<std::size_t>(count)));
    std::vector<int*> dest;
    for (auto& c : out)
        dest.push_back(c.data());
    reader.read(dest.data(), static_cast<int>(dest.size()), start, count, false);
    for (auto& c : out)
        for (auto& v : c)
            v >>= 32 - bits;
    return out;
}

inline Channels readAllFrames(juce::AudioFormatReader& reader, int bits)
{
    return readFrames(reader, bits, 0, static_cast<int>(reader.lengthInSamples));
}

// What a decoder must make of ADPCM blocks: the codec's own block decoder
// over every block, cut to frames.
inline Channels decodeAdpcm(const std::string& blocks, int blockBytes, int channels, std::int64_t frames)
{
    const int perBlock = imaadpcm::framesPerBlock(blockBytes, channels);
    const auto count = blocks.size() / static_cast<std::size_t>(blockBytes);
    std::vector<std::vector<std::int32_t>> wide(static_cast<std::size_t>(channels),
                                                std::vector<std::int32_t>(count * static_cast<std::size_t>(perBlock)));
    for (std::size_t b = 0; b < count; ++b)
    {
        std::vector<std::int32_t*> dest;
        for (auto& c : wide)
            dest.push_back(c.data() + b * static_cast<std::size_t>(perBlock));
        imaadpcm::decodeBlock(reinterpret_cast<const std::uint8_t*>(blocks.data())
                                  + b * static_cast<std::size_t>(blockBytes),
                              blockBytes, channels, dest.data(), 0);
    }
    Channels out;
    for (auto& c : wide)
        out.emplace_back(c.begin(), c.begin() + frames);
    return out;
}

// Signal to noise of b against a, in dB.
inline double snrDb(const Channels& a, const Channels& b)
{
    double signal = 0.0, error = 0.0;
    for (std::size_t c = 0; c < a.size(); ++c)
        for (std::size_t i = 0; i < a[c].size(); ++i)
        {
            signal += double(a[c][i]) * a[c][i];
            error += double(a[c][i] - b[c][i]) * (a[c][i] - b[c][i]);
        }
    return 10.0 * std::log10(signal / std::max(error, 1.0));
}

} // namespace testing_support
