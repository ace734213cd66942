// Integrated loudness (ITU-R BS.1770-4: K-weighting, 400 ms blocks with 75 %
// overlap, the absolute gate at -70 LUFS and the relative one 10 LU below),
// measured by libebur128 over blocks of planar samples. Channels beyond the
// first two follow its default layout (centre, an unused LFE, surrounds).
#pragma once

#include <memory>

namespace juce {
template <typename>
class AudioBuffer;
}

class LoudnessMeter
{
public:
    // nullptr when the library takes neither the channel count nor the rate.
    static std::unique_ptr<LoudnessMeter> make(int channels, double sampleRate);
    ~LoudnessMeter();

    bool add(const juce::AudioBuffer<float>& buffer, int frames);
    // LUFS; -infinity when everything was gated away (silence, or nothing
    // added).
    double integrated() const;

private:
    struct State;
    explicit LoudnessMeter(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};
