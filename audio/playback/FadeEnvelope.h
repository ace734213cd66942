// The play range of a recording: silence before its start and after its end,
// linear ramps over the fade-in and the fade-out. Set on the message thread,
// applied on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>

class FadeEnvelope
{
public:
    // Fractions of the recording's length; a fade-out start or an end of 0 counts as 1.
    void SetFractions(double start, double fadeInEnd, double fadeOutStart, double end) noexcept;
    // The recording's length in output samples; 0 leaves every block as it is.
    void SetLength(std::uint64_t lengthInSamples) noexcept;

    double GetStart() const noexcept { return start.load(); }
    double GetFadeInEnd() const noexcept { return fadeInEnd.load(); }
    double GetFadeOutStart() const noexcept { return fadeOutStart.load(); }
    double GetEnd() const noexcept { return end.load(); }
    std::uint64_t GetLength() const noexcept { return length.load(); }

    // The play range in output samples: [first, last).
    std::uint64_t FirstSample() const noexcept;
    std::uint64_t LastSample() const noexcept;

    // Shapes numSamples samples of every channel; endPosition is the play
    // position just after the block's last sample.
    void Apply(float* const* channels, int numChannels, int numSamples, std::uint64_t endPosition) const noexcept;

private:
    std::atomic<double> start { 0.0 };
    std::atomic<double> fadeInEnd { 0.0 };
    std::atomic<double> fadeOutStart { 0.0 };
    std::atomic<double> end { 0.0 };
    std::atomic<std::uint64_t> length { 0 };
};
