#include "audio/AudioExporter.h"

AudioExporter::AudioExporter(juce::TimeSliceThread& t, juce::AudioFormatManager& f) : thread(t), formats(f)
{
}

AudioExporter::~AudioExporter() = default;

void AudioExporter::StartExport(std::vector<ExportJob>& jobs)
{
    cancel = false;
    progress = 0.0;
    exportStarted(idle);
    exportFinished(jobs.empty() ? finished : failed);
}
