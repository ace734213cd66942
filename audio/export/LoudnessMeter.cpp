/*
 * Measures integrated loudness by passing blocks of float samples to an ebur128 meter. The factory
 * refuses bad settings, so an existing object has a working meter; after that, blocks are
 * interleaved and accumulated in order, and the result can be asked for at any point.
 */
#include "audio/export/LoudnessMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "audio/formats/CodecLibraries.h"

#include <cmath>
#include <limits>
#include <vector>

struct LoudnessMeter::State
{
    ~State()
    {
        // Null when the meter could not be created.
        if (meter != nullptr)
            api.ebur128_destroy(&meter);
    }

    const codec_libraries::Loudness& api;
    ebur128_state* meter = nullptr;
    int channels = 0;
    std::vector<float> interleaved;
};

std::unique_ptr<LoudnessMeter> LoudnessMeter::make(int channels, double sampleRate)
{
    // Written as a negated range so that a NaN rate is refused too.
    if (channels < 1 || !(sampleRate >= 1.0 && sampleRate <= 2.0e6))
        return nullptr;
    const auto* api = codec_libraries::loudness();
    if (api == nullptr)
        return nullptr;
    // The braced temporary is copied and destroyed here, so the meter must be created only
    // afterwards.
    auto state = std::make_unique<State>(State { *api });
    state->meter = api->ebur128_init(unsigned(channels), static_cast<unsigned long>(std::lround(sampleRate)),
                                     EBUR128_MODE_I);
    if (state->meter == nullptr)
        return nullptr;
    state->channels = channels;
    return std::unique_ptr<LoudnessMeter>(new LoudnessMeter(std::move(state)));
}

LoudnessMeter::LoudnessMeter(std::unique_ptr<State> s) : state(std::move(s)) {}

LoudnessMeter::~LoudnessMeter() = default;

bool LoudnessMeter::add(const juce::AudioBuffer<float>& buffer, int frames)
{
    const int channels = state->channels;
    if (frames <= 0)
        return true;
    if (buffer.getNumChannels() < channels || buffer.getNumSamples() < frames)
        return false;
    // Sample i of channel c lands at i * channels + c: in stereo, frame 2 of channel 1 goes to 5.
    state->interleaved.resize(std::size_t(frames) * std::size_t(channels));
    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer(c);
        float* out = state->interleaved.data() + c;
        for (int i = 0; i < frames; ++i, out += channels)
            *out = in[i];
    }
    return state->api.ebur128_add_frames_float(state->meter, state->interleaved.data(), std::size_t(frames))
           == EBUR128_SUCCESS;
}

double LoudnessMeter::integrated() const
{
    double lufs = 0.0;
    // A library error gives the same -infinity as silence.
    if (state->api.ebur128_loudness_global(state->meter, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return -std::numeric_limits<double>::infinity();
    return lufs;
}
