// MP3 files for tests: written with our encoder, read back whole or in
// pieces with our decoder.
#pragma once

#include "audio/formats/LameAudioFormat.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace testing_support {

// Channels of a test signal: two sines and a slow sweep, different per
// channel, about -8 dBFS, so that a shift by one sample or a missing frame
// shows.
inline float musicSample(int channel, int frame, double rate)
{
    const double t = frame / rate;
    const double f = channel == 0 ? 440.0 : 660.0;
    return float(0.25 * std::sin(2 * M_PI * f * t) + 0.12 * std::sin(2 * M_PI * 3150.0 * t + channel)
                 + 0.08 * std::sin(2 * M_PI * (200.0 + 400.0 * t) * t));
}

// White noise at about -15 dBFS, the same for the same channel and frame:
// every subband busy, so that decoders that round differently differ.
inline float noiseSample(int channel, int frame)
{
    std::uint32_t x = std::uint32_t(frame) * 2654435761u + std::uint32_t(channel) * 40503u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (float(x & 0xffff) / 65536.0f - 0.5f) * 0.6f;
}

// Encodes frames of f(channel, frame) through our writer into bytes;
// empty when the writer refuses.
inline juce::MemoryBlock encodeMp3(double rate, int channels, int kbps, int bits, int frames,
                                   const std::function<float(int, int)>& f, const juce::StringPairArray& metadata = {})
{
    juce::MemoryBlock block;
    auto* out = new juce::MemoryOutputStream(block, false);
    kelm::LAMEEncoderAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(out, rate, unsigned(channels), bits, metadata,
                               kelm::LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(kbps)));
    if (writer == nullptr)
    {
        delete out;
        return {};
    }
    juce::AudioBuffer<float> buffer(channels, 4096);
    for (int done = 0; done < frames;)
    {
        const int n = std::min(4096, frames - done);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample(c, i, f(c, done + i));
        if (!writer->writeFromAudioSampleBuffer(buffer, 0, n))
            return {};
        done += n;
    }
    writer.reset(); // finishes, and deletes the stream, which fills the block
    return block;
}

inline std::unique_ptr<juce::AudioFormatReader> mp3Reader(const juce::MemoryBlock& bytes)
{
    kelm::LAMEEncoderAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
}

inline std::unique_ptr<juce::AudioFormatReader> mp3Reader(const juce::File& file)
{
    kelm::LAMEEncoderAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(format.createReaderFor(file.createInputStream().release(), true));
}

// count frames from start, one vector a channel.
inline std::vector<std::vector<float>> readFrames(juce::AudioFormatReader& reader, juce::int64 start, int count)
{
    juce::AudioBuffer<float> buffer(int(reader.numChannels), count);
    reader.read(&buffer, 0, count, start, true, true);
    std::vector<std::vector<float>> out;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        out.emplace_back(buffer.getReadPointer(c), buffer.getReadPointer(c) + count);
    return out;
}

inline std::vector<std::vector<float>> readAll(juce::AudioFormatReader& reader)
{
    return readFrames(reader, 0, int(reader.lengthInSamples));
}

// RMS of the difference a - b over all channels, in dB of full scale
// (-inf when equal); b is shifted by lag frames.
inline double differenceDb(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                           int lag = 0)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t c = 0; c < a.size() && c < b.size(); ++c)
        for (std::size_t i = 0; i < a[c].size(); ++i)
        {
            const auto j = std::ptrdiff_t(i) + lag;
            if (j < 0 || j >= std::ptrdiff_t(b[c].size()))
                continue;
            const double d = double(a[c][i]) - double(b[c][std::size_t(j)]);
            sum += d * d;
            ++n;
        }
    return n == 0 ? 0.0 : 10.0 * std::log10(sum / double(n));
}

} // namespace testing_support
