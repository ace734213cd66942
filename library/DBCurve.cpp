#include "library/DBCurve.h"

#include <array>
#include <cstddef>

namespace {

// Quiet passages (-60 dB and below) sit on the centre line; from -24 dB up each
// point adds the same 0.192 of height.
constexpr std::array<std::pair<float, float>, 7> waveformCurvePoints { {
    { -60.0f, 0.0f },
    { -40.0f, 0.04f },
    { -24.0f, 0.232f },
    { -12.0f, 0.424f },
    { -6.0f, 0.616f },
    { -3.0f, 0.808f },
    { 0.0f, 1.0f },
} };

} // namespace

float DBCurve::levelAt(float dB) const
{
    if (points.empty() || dB < points.front().first)
        return 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& [db0, level0] = points[i];
        const auto& [db1, level1] = points[i + 1];
        // Equal neighbours never match, so no division by zero.
        if (db0 <= dB && dB < db1)
            return level0 + (dB - db0) * (level1 - level0) / (db1 - db0);
    }
    return 1.0f;
}

std::unique_ptr<DBCurve> makeWaveformCurve()
{
    return std::make_unique<DBCurve>(
        std::vector<std::pair<float, float>>(waveformCurvePoints.begin(), waveformCurvePoints.end()));
}
