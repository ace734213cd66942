/*
 * Turns four fractions and a length into a gain for each sample of a block. The setters store into
 * atomics and Apply works out the sample positions afresh on each call, so no mutex is needed.
 * Fractions and length may be set in either order; while the length is 0, Apply changes nothing.
 */
#include "audio/playback/FadeEnvelope.h"

#include <algorithm>
#include <cmath>

namespace {

double clampFraction(double f)
{
    // std::clamp would let a NaN through, so anything not finite becomes 0.
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

} // namespace

void FadeEnvelope::SetFractions(double s, double fi, double fo, double e) noexcept
{
    start = clampFraction(s);
    fadeInEnd = clampFraction(fi);
    fadeOutStart = clampFraction(fo);
    end = clampFraction(e);
}

void FadeEnvelope::SetLength(std::uint64_t n) noexcept
{
    length = n;
}

std::uint64_t FadeEnvelope::FirstSample() const noexcept
{
    return static_cast<std::uint64_t>(start.load() * static_cast<double>(length.load()));
}

std::uint64_t FadeEnvelope::LastSample() const noexcept
{
    const double e = end.load();
    return static_cast<std::uint64_t>((e == 0.0 ? 1.0 : e) * static_cast<double>(length.load()));
}

void FadeEnvelope::Apply(float* const* channels, int numChannels, int numSamples, std::uint64_t endPosition) const noexcept
{
    const auto len = static_cast<double>(length.load());
    if (channels == nullptr || numChannels <= 0 || numSamples <= 0 || len <= 0.0)
        return;

    const double s = start.load() * len;
    // A fade-in that ends before the start is moved up to it, which leaves no ramp and no division
    // by zero.
    const double fi = std::max(s, fadeInEnd.load() * len);
    const double e = (end.load() == 0.0 ? 1.0 : end.load()) * len;
    const double fo = std::min(e, (fadeOutStart.load() == 0.0 ? 1.0 : fadeOutStart.load()) * len);

    // Taken in double so it can go negative: a block of 512 ending at 100 begins at -412, and
    // samples before the start are silenced.
    const double first = static_cast<double>(endPosition) - numSamples;
    const double last = static_cast<double>(endPosition); // one past the block
    // Wholly inside the flat part: untouched, so unity gain stays bit-exact.
    if (first >= fi && last <= fo && first >= s && last <= e)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const double p = first + i;
        float g = 1.0f;
        if (p < s || p >= e)
            g = 0.0f;
        else
        {
            // With a start of 100 and a fade-in end of 200, sample 150 gets 0.5. Where both ramps
            // overlap, their gains multiply.
            if (p < fi)
                g *= static_cast<float>((p - s) / (fi - s));
            if (p >= fo && e > fo)
                g *= static_cast<float>((e - p) / (e - fo));
        }
        if (g == 1.0f)
            continue;
        for (int c = 0; c < numChannels; ++c)
            if (channels[c] != nullptr)
                channels[c][i] *= g;
    }
}
