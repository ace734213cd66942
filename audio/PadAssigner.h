// Converts sound files and copies them to a console's pad storage
// (pad sound transfer; it lives here beside the exporter it drives until
// that part of the program is built).
//
// Placeholder: it owns its thread "PadAssigner" and its own WAV exporter
// (48 kHz, 24 bits) as the real one will, and assigns nothing yet. It does
// not build its pad records or listen to the console.
#pragma once

#include "audio/AudioExporter.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace juce {
class AudioFormatManager;
}
class OrvaneSession;

class PadAssigner
{
public:
    PadAssigner(OrvaneSession& session, juce::AudioFormatManager& formats);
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
