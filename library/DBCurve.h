// A mapping from a level in dB to a height between 0 and 1, drawn through
// straight lines between (dB, level) points, so quiet passages stay visible
// in a waveform without loud ones filling it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

class DBCurve
{
public:
    DBCurve() = default;
    explicit DBCurve(std::vector<std::pair<float, float>> dbAndLevel) : points(std::move(dbAndLevel)) {}

    // 0 below the first point, 1 at or above the last, and in between the
    // line through the two points around dB. An empty curve gives 0.
    float levelAt(float dB) const;

    // (dB, level) in ascending dB order.
    std::vector<std::pair<float, float>> points;
};

// The curve both waveform views draw through.
std::unique_ptr<DBCurve> makeWaveformCurve();
