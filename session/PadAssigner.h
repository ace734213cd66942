// Converts sound files and copies them to a console's pad storage
// (pad sound transfer; it lives here beside the exporter it drives until
// that part of the program is built).
//
// Placeholder: it owns its thread "PadAssigner" and its own WAV exporter
// (48 kHz, 24 bits) as the real one will, and its job signals and flags,
// but assigns nothing yet: no signal is ever raised. It does not build its
// pad records or listen to the console.
#pragma once

#include "audio/export/AudioExporter.h"

#include "common/sigslot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace juce {
class AudioFormatManager;
}
class OrvaneSession;

class PadAssigner
{
public:
    // A job's kind at its start, and how it ended.
    enum State : int
    {
        assigning = 1, // a file is being assigned to a pad; other values export a pad sound
        cancelled = 6,
        finished = 7,
    };
    // The last job's error.
    enum ErrorType : int
    {
        noError = 0,
        notEnoughSpace = 2, // on the pads' storage
        unsupportedFormat = 3,
    };

    PadAssigner(OrvaneSession& session, juce::AudioFormatManager& formats);

    // Raised on the message thread only.
    sigslot::signal<State> jobStarted;
    sigslot::signal<State> jobEnded;
    sigslot::signal<double> progressChanged; // 0 to 1

    // Message thread.
    int errorType = noError;
    // True while a file is converted through the own exporter.
    bool converting = false;
    // Asked for by the user; the job's thread reads it.
    std::atomic<bool> cancelRequested { false };
    ~PadAssigner();

    PadAssigner(const PadAssigner&) = delete;
    PadAssigner& operator=(const PadAssigner&) = delete;

    juce::TimeSliceThread& GetThread() { return *thread; }
    AudioExporter& GetExporter() { return *exporter; }

private:
    OrvaneSession& session;
    juce::AudioFormatManager& formats;
    std::unique_ptr<juce::TimeSliceThread> thread;
    std::unique_ptr<AudioExporter> exporter;
};
