// Converts recordings to WAV/BWF (24-bit integer or 32-bit float) or MP3 on
// a time-slice thread, job after job.
//
// Each job reads its files (any format of the registry) as one stream,
// takes its range, resamples to the settings' rate and applies the fixed
// gain; on primary jobs with a loudness target the gain is instead the one
// that brings the output's integrated loudness (BS.1770-4, measured in a
// first pass over the same audio) to the target. A WAV output carries the first file's Broadcast Wave
// fields and iXML text, the time reference moved to the range's start when
// the job asks for it, and the recording's markers and dropouts as cue
// points; an MP3 output carries them as JSON in an ID3v2 frame
// (audio/export/ExportMetadata.h).
//
// The output is the sibling of the job's destination named after its stem
// and the settings' extension, or the first free name after it
// (audio/export/ExportOutputFile.h). It is written as a temporary file and takes
// that name only when complete: a failed or cancelled job leaves nothing.
//
// Signals are emitted on the message thread: the start signal (exporting)
// and progress 0 from StartExport, progress rising while the jobs run, then
// progress 1 and the end signal once: cancelled once the cancel flag was
// seen (the job under way is dropped, finished outputs stay, later jobs do
// not run), else failed when any job failed (the others still ran), else
// finished.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace juce {
class AudioFormatManager;
}

struct ExportJob
{
    juce::StringArray files;  // full source paths in playing order
    juce::String destination; // full output path; its extension is replaced
    bool isPrimary = false;   // loudness normalisation applies to primary jobs only
    // Milliseconds at the output rate; end is the last one included. Without
    // start the beginning, without end the source's end; an end at or
    // before the start means the whole source.
    std::optional<std::uint64_t> start;
    std::optional<std::uint64_t> end;
    // Write the first file's Broadcast Wave time reference, moved by start.
    bool writeTimeReference = false;
};

class AudioExporter : public juce::TimeSliceClient
{
public:
    enum State : int
    {
        idle = 0,
        exporting = 1,
        cancelled = 6,
        finished = 7,
        failed = 8,
    };

    struct ExportSettings
    {
        juce::String extension { ".wav" }; // ".wav" or ".mp3"
        double sampleRate = 48000.0;
        int bitRate = 0;      // kbit/s, MP3
        int bitDepth = 24;    // WAV: 24 (integer) or 32 (float); another fails the job
        int loudness = 0;     // 0: none, else the target in LUFS
        int autoGainMode = 1; // 1: no automatic gain (the only mode)
        int fixedGain = 0;    // dB, every job

        bool operator==(const ExportSettings&) const = default;
    };

    // What became of one job of the last export.
    struct JobResult
    {
        juce::String output; // the output's full path; empty when it failed or did not run
        juce::String error;  // why it failed
    };

    // The clock bounds each time slice (a few tens of milliseconds of work).
    AudioExporter(juce::TimeSliceThread& thread, juce::AudioFormatManager& formats, Clock& clock = systemClock());
    ~AudioExporter() override;

    Property_Base<ExportSettings> settings;

    sigslot::signal<State> exportStarted;
    sigslot::signal<State> exportFinished;
    sigslot::signal<double> exportProgress;
    // Any thread; StartExport clears it.
    std::atomic<bool> cancel { false };

    // Message thread; returns at once, the jobs run on the thread with the
    // settings as they are now. Ignored while an export runs (until its end
    // signal).
    void StartExport(std::vector<ExportJob>& jobs);
    // 0 to 1, any thread.
    double GetProgress() const { return progress.load(); }
    // Message thread.
    bool IsExporting() const { return running; }
    // Message thread: the last export's jobs, in order, once it has ended.
    const std::vector<JobResult>& GetResults() const { return results; }

private:
    class Run;

    int useTimeSlice() override;
    void postProgress();
    void OnEnded(State state, std::vector<JobResult> jobResults);

    juce::TimeSliceThread& thread;
    juce::AudioFormatManager& formats;
    Clock& clock;
    std::atomic<double> progress { 0.0 };
    std::atomic<bool> progressPosted { false };
    // Set by StartExport before the thread gets the client, taken back
    // once the client has left it.
    std::unique_ptr<Run> run;
    bool running = false;
    std::vector<JobResult> results;
    MessageThreadPoster poster;
};
