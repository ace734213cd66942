/*
 * Resets the cancel flag and progress, then signals start and end within the same call.
 */
#include "audio/AudioExporter.h"

#include "common/ThreadChecks.h"

AudioExporter::AudioExporter(juce::TimeSliceThread& t, juce::AudioFormatManager& f) : thread(t), formats(f)
{
}

AudioExporter::~AudioExporter() = default;

void AudioExporter::StartExport(std::vector<ExportJob>& jobs)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    cancel = false;
    progress = 0.0;
    exportStarted(idle);
    // An empty job list ends as finished, any other as failed.
    exportFinished(jobs.empty() ? finished : failed);
}
