// The audio of one export at the output's rate: a recording's parts read one
// after the other as one stream, a range of it in output frames, resampled
// when the rates differ (libswresample over its soxr engine, its output
// aligned with its input: output frame n is the source's time n /
// outputRate).
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace juce {
class AudioFormatManager;
class AudioFormatReader;
template <typename>
class AudioBuffer;
} // namespace juce

class ExportSource
{
public:
    // Rates outside this are refused, source and output alike.
    static constexpr double minRate = 1000.0, maxRate = 768000.0;

    // Opens every part; the parts of one recording share their rate and
    // channel count. nullptr with a reason in error when a part cannot be
    // read or the parts differ.
    static std::unique_ptr<ExportSource> open(const juce::StringArray& files, juce::AudioFormatManager& formats,
                                              double outputRate, juce::String& error);
    ~ExportSource();

    int channels() const { return numChannels; }
    double sourceRate() const { return inputRate; }
    double outputRate() const { return outRate; }
    // Frames of every part together, at the source's rate.
    std::uint64_t sourceFrames() const { return totalSourceFrames; }
    // Where each part starts, in source frames.
    const std::vector<std::uint64_t>& partStarts() const { return starts; }
    // The whole source at the output rate (truncated).
    std::uint64_t outputFrames() const;

    // Reading starts again at output frame first and gives count frames
    // (silence past the source's end). False when the resampler cannot be
    // set up.
    bool start(std::uint64_t first, std::uint64_t count);
    // Fills up to maxFrames of buffer's channels from sample 0; how many it
    // filled, 0 once the range is done, -1 when reading failed. maxFrames
    // is at most blockFrames.
    int read(juce::AudioBuffer<float>& buffer, int maxFrames);
    std::uint64_t framesLeft() const { return remaining; }

    static constexpr int blockFrames = 16384;

private:
    ExportSource() = default;
    bool readSource(float* const* into, std::uint64_t at, int frames);

    struct Resampler;
    std::vector<std::unique_ptr<juce::AudioFormatReader>> parts;
    std::vector<std::uint64_t> starts;
    int numChannels = 0;
    double inputRate = 0.0, outRate = 0.0;
    std::uint64_t totalSourceFrames = 0;
    std::uint64_t sourcePosition = 0, remaining = 0;
    std::unique_ptr<Resampler> resampler;
    std::vector<std::vector<float>> input;
    std::vector<float*> inputPointers;
    // Scratch: where a part's samples and the resampler's output go.
    std::vector<float*> partPointers;
    std::vector<std::uint8_t*> outputPointers;
};
