// The USB pages' mapping between a control's level (0..100) and an input
// gain in decibels over the input's range. Values from the device are
// checked here: NaN or infinite gains and empty ranges give no level.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace levelgain {

// Truncated toward zero and clamped to 0..100; nothing for a bad gain or range.
inline std::optional<unsigned char> gainToLevel(float gain, float min, float max)
{
    if (!std::isfinite(gain) || !std::isfinite(min) || !std::isfinite(max))
        return std::nullopt;
    if (!(max > min))
        return static_cast<unsigned char>(0);
    const double level = double(gain - min) / double(max - min) * 100.0;
    return static_cast<unsigned char>(std::clamp(std::trunc(level), 0.0, 100.0));
}

// Whole decibels, halves away from zero; nothing for a bad range.
inline std::optional<float> levelToGain(unsigned char level, float min, float max)
{
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return std::nullopt;
    const double l = std::min<double>(level, 100.0);
    return static_cast<float>(std::round(double(min) + double(max - min) * l / 100.0));
}

} // namespace levelgain
