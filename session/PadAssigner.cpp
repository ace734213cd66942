#include "audio/export/PadAssigner.h"

#include "common/SleepingTimeSliceThread.h"

PadAssigner::PadAssigner(OrvaneSession& s, juce::AudioFormatManager& f)
    : session(s),
      formats(f),
      thread(std::make_unique<SleepingTimeSliceThread>("PadAssigner")),
      exporter(std::make_unique<AudioExporter>(*thread, formats))
{
    AudioExporter::ExportSettings wav;
    wav.extension = ".wav";
    wav.sampleRate = 48000.0;
    wav.bitDepth = 24;
    exporter->settings.set(wav);
    thread->startThread(juce::Thread::Priority::normal);
}

PadAssigner::~PadAssigner()
{
    exporter.reset();
    thread->stopThread(2000);
}
