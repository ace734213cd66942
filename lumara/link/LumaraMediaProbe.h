// What libavformat reads of a local video file, within bounds: at most
// probeBytes of it and analyzeMicroseconds of its streams, and never past
// the deadline on the given clock or once cancelled() answers true. Any
// thread; libavformat is called only here.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

class Clock;

struct LumaraVideoProbe
{
    bool readable = false; // a container libavformat opened and read
    bool hasVideo = false;
    bool h264OrHevc = false;
    juce::String codecName; // of the video stream
    int width = 0, height = 0;
    double frameRate = 0.0; // avg_frame_rate, else r_frame_rate; 0: not known
    double durationSeconds = 0.0;
};

struct LumaraProbeLimits
{
    std::int64_t probeBytes = 5 * 1024 * 1024;
    std::int64_t analyzeMicroseconds = 5 * 1000 * 1000;
    int deadlineMs = 10000;
};

LumaraVideoProbe probeVideoFile(const juce::File& file, Clock& clock, const LumaraProbeLimits& limits,
                                const std::function<bool()>& cancelled);
