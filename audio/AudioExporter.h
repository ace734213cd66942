// Converts recordings to WAV/BWF or MP3 on a background thread.
//
// Placeholder until export is built: it holds its settings and signals so
// that pages can bind to it, and every export it is asked for ends at once
// as failed without writing anything.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace juce {
class AudioFormatManager;
}

struct ExportJob
{
    juce::StringArray files;
    juce::String destination;
    bool isPrimary = false;
    std::optional<std::uint64_t> start; // milliseconds
    std::optional<std::uint64_t> end;   // milliseconds
    bool writeTimeReference = false;
};

class AudioExporter : public juce::TimeSliceClient
{
public:
    enum State : int
    {
        idle = 0,
        cancelled = 6,
        finished = 7,
        failed = 8,
    };

    struct ExportSettings
    {
        juce::String extension { ".wav" };
        double sampleRate = 48000.0;
        int bitRate = 0;      // kbit/s, MP3
        int bitDepth = 24;    // WAV
        int loudness = 0;     // 0: none, else the target in LUFS
        int autoGainMode = 1; // 1: no automatic gain
        int fixedGain = 0;    // dB

        bool operator==(const ExportSettings&) const = default;
    };

    AudioExporter(juce::TimeSliceThread& thread, juce::AudioFormatManager& formats);
    ~AudioExporter() override;

    Property_Base<ExportSettings> settings;

    sigslot::signal<State> exportStarted;
    sigslot::signal<State> exportFinished;
    sigslot::signal<double> exportProgress;
    std::atomic<bool> cancel { false };

    // Message thread; returns at once. Nothing is exported yet: the end
    // signal reports failed.
    void StartExport(std::vector<ExportJob>& jobs);
    double GetProgress() const { return progress.load(); }

private:
    int useTimeSlice() override { return -1; }

    juce::TimeSliceThread& thread;
    juce::AudioFormatManager& formats;
    std::atomic<double> progress { 0.0 };
};
