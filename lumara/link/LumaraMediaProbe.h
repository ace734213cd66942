// What libavformat reads of a local video file, within bounds: at most
// probeBytes of it and analyzeMicroseconds of its streams, and never past
// the deadline on the given clock or once cancelled() answers true. Any
// thread; libavformat is called only here.
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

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

// A sound file decoded by libavcodec (its first audio stream) and resampled
// by libswresample's soxr engine to outRate, read in planar float blocks.
// One thread at a time; no limits of its own beyond a frame's worth held.
class LumaraAudioDecoder
{
public:
    LumaraAudioDecoder(const juce::File& file, int outRate);
    ~LumaraAudioDecoder();
    LumaraAudioDecoder(const LumaraAudioDecoder&) = delete;
    LumaraAudioDecoder& operator=(const LumaraAudioDecoder&) = delete;

    // Empty once open, else why not.
    const juce::String& error() const { return failure; }
    int channels() const { return channelCount; }
    // Output frames by the container's duration; 0 when not known.
    std::int64_t expectedFrames() const { return expected; }
    // Fills up to frames of into's first channels() channels; answers how
    // many it filled, 0 at the end, -1 after a decoding error (error() says).
    int read(float* const* into, int frames);

private:
    struct State;
    bool decodeMore();

    std::unique_ptr<State> state;
    juce::String failure;
    int channelCount = 0;
    std::int64_t expected = 0;
};
