/*
 * Runs export jobs in small steps on a time-slice thread and reports to the message thread. Run
 * works on its own copy of the settings and jobs and takes each job through opening, an optional
 * loudness pass and writing; a failed job is recorded and the next one begins. useTimeSlice
 * repeats such steps until its time is up, then posts the progress, and at the end it posts the
 * results to OnEnded. The Run object changes hands by order: StartExport creates it before the
 * thread gets the client, and OnEnded deletes it after the client has left.
 */
#include "audio/export/AudioExporter.h"

#include "audio/export/ExportMetadata.h"
#include "audio/export/ExportOutputFile.h"
#include "audio/export/ExportSource.h"
#include "audio/formats/LameAudioFormat.h"
#include "audio/export/LoudnessMeter.h"
#include "audio/formats/RecordingMetadata.h"
#include "audio/formats/WavAudioFormat.h"
#include "common/ThreadChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace {

// Work per time slice: long enough that the thread's pause between slices
// costs little, short enough for the other clients of a shared thread.
constexpr std::int64_t sliceMs = 25;
// Bounds a slice also when the clock does not move (a test's clock).
constexpr int maxStepsPerSlice = 64;
// Applies to either sign: -96 and 96 dB pass, 97 fails the job.
constexpr int maxFixedGainDb = 96;
constexpr int quietestTargetLufs = -70;

bool isWav(const juce::String& extension)
{
    return extension.equalsIgnoreCase(".wav");
}

bool isMp3(const juce::String& extension)
{
    return extension.equalsIgnoreCase(".mp3");
}

// Where a destination's output goes: its folder and its name without the
// extension, by the framework's reading of a file name.
struct Destination
{
    // The folder has no trailing slash, except for the root, which is "/".
    juce::String folder, stem;
};

// "/music/take.one.mp3" gives the folder "/music" and the stem "take.one". On failure the error
// text is set and nothing is returned.
std::optional<Destination> parseDestination(const juce::String& path, juce::String& error)
{
    const int slash = path.lastIndexOfChar('/');
    if (!path.startsWithChar('/') || slash < 0)
    {
        error = "the destination \"" + path + "\" is not a full path";
        return std::nullopt;
    }
    const auto name = path.substring(slash + 1);
    const int dot = name.lastIndexOfChar('.');
    // A dot in first place belongs to the name, so ".wav" is a stem and not a bare extension.
    const auto stem = dot > 0 ? name.substring(0, dot) : name;
    // Stems are tested as well as names: "..wav" would leave "." as its stem.
    if (name.isEmpty() || name == "." || name == ".." || stem.isEmpty() || stem == "." || stem == "..")
    {
        error = "the destination \"" + path + "\" names no file";
        return std::nullopt;
    }
    return Destination { slash == 0 ? juce::String("/") : path.substring(0, slash), stem };
}

// Output frames of a millisecond count at rate, truncated.
std::uint64_t framesOfMs(std::uint64_t ms, double rate)
{
    // The product can exceed 64 bits, so it is formed in 128 and then saturated. 1500 ms at 44100
    // Hz give 66150 frames; 1 ms gives 44.
    const auto frames = (unsigned __int128) ms * (unsigned __int128) std::llround(rate) / 1000u;
    return frames > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                              : std::uint64_t(frames);
}

} // namespace

class AudioExporter::Run
{
public:
    // Results get their full size at once, so each entry shares its job's index even when the job
    // never runs.
    Run(const ExportSettings& s, const std::vector<ExportJob>& j, juce::AudioFormatManager& f)
        : settings(s), jobs(j), formats(f), results(j.size())
    {
    }

    // One piece of work: opening a job, one block of a pass, or finishing a
    // job. False once every job has run.
    bool step()
    {
        if (index >= jobs.size())
            return false;
        switch (phase)
        {
            case Phase::open: open(); break;
            case Phase::measure: measure(); break;
            case Phase::write: write(); break;
        }
        return true;
    }

    // Jobs count equally, whatever their length, and so do the two passes of a measured job. With
    // four jobs, the second one halfway through two passes gives (1 + 0.5) / 4 = 0.375.
    double progress() const
    {
        if (jobs.empty())
            return 1.0;
        double within = 0.0;
        if (phase != Phase::open && count > 0)
            within = double(done) / (double(count) * double(passes));
        return std::min(1.0, (double(index) + within) / double(jobs.size()));
    }

    bool anyFailed() const { return failures > 0; }

    // The job under way ends without an output; the others do not run.
    void drop()
    {
        // Closing comes first so that the unfinished output is removed. Results before index keep
        // their outputs, and moving index to the end makes any later step return false.
        closeJob();
        for (auto i = index; i < jobs.size(); ++i)
            results[i].error = "cancelled";
        index = jobs.size();
    }

    std::vector<JobResult> takeResults() { return std::move(results); }

private:
    enum class Phase
    {
        open,
        measure,
        write
    };

    // prepare may give up at any point without cleaning up, since fail closes whatever it has
    // already made.
    void open()
    {
        juce::String error;
        if (!prepare(jobs[index], error))
            fail(error);
    }

    // Settings are checked before files are opened, and the output file is created only after
    // source and range are accepted, so those refusals create no file. The phase changes at the
    // very end; until then the job counts as still opening.
    bool prepare(const ExportJob& job, juce::String& error)
    {
        const auto& extension = settings.extension;
        const bool wav = isWav(extension), mp3 = isMp3(extension);
        // The comma expression sets the error and then yields false.
        if (!wav && !mp3)
            return (error = "no export format for \"" + extension + "\"", false);
        if (std::abs(settings.fixedGain) > maxFixedGainDb)
            return (error = "a fixed gain of " + juce::String(settings.fixedGain) + " dB", false);
        // 0 means no target; otherwise -70 to -1 is accepted, so a positive target fails the job.
        if (settings.loudness != 0 && !(settings.loudness < 0 && settings.loudness >= quietestTargetLufs))
            return (error = "a loudness target of " + juce::String(settings.loudness) + " LUFS", false);
        // The export panel offers these two; 16 bits would also want a
        // dither the exporter does not make.
        const int bits = wav ? settings.bitDepth : 32;
        if (wav && bits != 24 && bits != 32)
            return (error = "no WAV of " + juce::String(bits) + " bits: WAV exports are 24-bit or 32-bit float", false);
        const int quality = mp3 ? kelm::LAMEEncoderAudioFormat::qualityOptionIndexForBitRate(settings.bitRate) : 0;
        if (quality < 0)
            return (error = "no MP3 of " + juce::String(settings.bitRate) + " kbit/s", false);
        // The format registered for the extension must be the program's own, because the metadata
        // keys and the quality index passed below are made for these classes.
        auto* format = formats.findFormatForFileExtension(extension);
        if (format == nullptr || (wav && dynamic_cast<kelm::WavAudioFormat*>(format) == nullptr)
            || (mp3 && dynamic_cast<kelm::LAMEEncoderAudioFormat*>(format) == nullptr))
            return (error = "the registry writes no \"" + extension + "\"", false);
        const auto destination = parseDestination(job.destination, error);
        if (!destination)
            return false;

        source = ExportSource::open(job.files, formats, settings.sampleRate, error);
        if (source == nullptr)
            return false;
        const int channels = source->channels();
        if (mp3 && channels > 2)
            return (error = "MP3 holds one or two channels, not " + juce::String(channels), false);

        // The range in output frames; end is the last millisecond included.
        const double rate = settings.sampleRate;
        const auto whole = source->outputFrames();
        // At 48000 Hz, start 1000 and end 1999 give frames 48000 up to 96000, one second: the end
        // millisecond is included, so the frame after it is where the next millisecond starts.
        std::uint64_t first = job.start ? framesOfMs(*job.start, rate) : 0;
        // Adding one to the largest 64-bit value would wrap to 0, so that value is used as it is.
        std::uint64_t last = job.end ? framesOfMs(*job.end + 1 == 0 ? *job.end : *job.end + 1, rate) : whole;
        if (job.start && job.end && *job.end <= *job.start)
            first = 0, last = whole;
        // An end beyond the source is cut to its length; a start beyond it leaves nothing and
        // fails the job.
        last = std::min(last, whole);
        if (first >= last)
            return (error = "the range holds no audio of " + job.files[0], false);
        // Kept in the members because the write pass after a measurement starts the same range
        // again.
        this->first = first;
        count = last - first;

        // Takes the same first frame and count as the audio, so that the markers refer to the
        // exported range.
        const auto markers = readExportMarkers(job.files, source->partStarts(), source->sourceRate(), rate, first,
                                               count, formats);
        juce::StringPairArray metadata;
        if (wav)
        {
            juce::StringPairArray broadcastWave;
            ReadBroadcastWaveInfo(job.files[0], broadcastWave, formats);
            // Stays empty unless the job asks for it and the first file has a time reference that
            // can be parsed.
            std::optional<std::uint64_t> reference;
            if (job.writeTimeReference)
                if (const auto given = parseTimeReference(broadcastWave.getValue("bwav time reference", {})))
                    reference = movedTimeReference(*given, source->sourceRate(), rate, first);
            metadata = wavExportMetadata(broadcastWave, reference, markers);
        }
        else
            metadata = mp3ExportMetadata(markers, rate);

        output = ExportOutputFile::create(destination->folder, destination->stem, extension, error);
        if (output == nullptr)
            return false;
        auto stream = output->takeStream();
        // The stream stays owned here until a writer exists. A null result leaves it to be deleted
        // by its own pointer; on success the writer deletes it, so it must be released or it would
        // be deleted twice.
        writer.reset(format->createWriterFor(stream.get(), rate, unsigned(channels), bits, metadata, quality));
        if (writer == nullptr)
            return (error = "no " + extension + " writer for " + juce::String(channels) + " channels at "
                            + juce::String(rate) + " Hz",
                    false);
        stream.release(); // the writer's now
        // 0 selects the float path in write; any other value is the bit depth that writeIntegers
        // rounds to.
        integerBits = writer->isFloatingPoint() ? 0 : bits;

        // Decibels to an amplitude factor: -20 dB give 0.1. A loudness pass with a finite result
        // replaces this value.
        gain = std::pow(10.0, settings.fixedGain / 20.0);
        meter.reset();
        if (settings.loudness != 0 && job.isPrimary)
        {
            meter = LoudnessMeter::make(channels, rate);
            if (meter == nullptr)
                return (error = "no loudness measurement at " + juce::String(rate) + " Hz", false);
        }
        passes = meter != nullptr ? 2 : 1;
        done = 0;
        block.setSize(channels, ExportSource::blockFrames);
        if (integerBits != 0)
        {
            integers.assign(std::size_t(channels) * ExportSource::blockFrames, 0);
            // The pointers are rebuilt for each job, as assign may have moved the storage. Each
            // channel has its own stretch of blockFrames values, and the null at the end closes
            // the list as the framework's writer expects.
            integerPointers.clear();
            for (int c = 0; c < channels; ++c)
                integerPointers.push_back(integers.data() + std::size_t(c) * ExportSource::blockFrames);
            integerPointers.push_back(nullptr);
        }
        if (!source->start(first, count))
            return (error = "no resampler from " + juce::String(source->sourceRate()) + " Hz", false);
        phase = meter != nullptr ? Phase::measure : Phase::write;
        return true;
    }

    // Called once per block. The read result steers it: negative is an error, positive is audio to
    // measure, and 0 ends the pass and sets up writing.
    void measure()
    {
        const int n = source->read(block, ExportSource::blockFrames);
        if (n < 0)
            return fail("reading " + jobs[index].files.joinIntoString(", ") + " failed");
        if (n > 0)
        {
            if (!meter->add(block, n))
                return fail("the loudness measurement failed");
            // Not reset between the passes: the write pass counts on, so done reaches twice count
            // and progress does not fall back.
            done += std::uint64_t(n);
            return;
        }
        // The target is the output's loudness: the fixed gain comes before
        // the measurement, so it is made up for here. Silence has no
        // loudness to bring anywhere and keeps the fixed gain.
        const double lufs = meter->integrated();
        // A target of -16 LUFS and a measured -22 give 6 dB, a factor of about 1.995.
        if (std::isfinite(lufs))
            gain = std::pow(10.0, (settings.loudness - lufs) / 20.0);
        meter.reset();
        if (!source->start(first, count))
            return fail("the source cannot be read again");
        phase = Phase::write;
    }

    // The last call for a job reads 0 frames and completes it, so finishing the file is a step of
    // its own.
    void write()
    {
        const int n = source->read(block, ExportSource::blockFrames);
        if (n < 0)
            return fail("reading " + jobs[index].files.joinIntoString(", ") + " failed");
        if (n == 0)
            return complete();
        // At unity gain the samples are passed on untouched.
        if (gain != 1.0)
            block.applyGain(0, n, float(gain));
        if (!(integerBits != 0 ? writeIntegers(n) : writer->writeFromAudioSampleBuffer(block, 0, n)))
            return fail("writing " + output->temporaryPath() + " failed");
        done += std::uint64_t(n);
    }

    // Rounded to the output's bits (halves away from zero), so that a
    // sample read from a file of as many bits comes back as it was; floats
    // hold every 24-bit value exactly. Beyond full scale is clipped, a NaN
    // is silence. Plain compares and a truncating cast let the loop
    // vectorise.
    bool writeIntegers(int n)
    {
        // For 24 bits, scale is 8388608, top is 8388607 and step is 256. The framework takes
        // integer samples aligned to the top of 32 bits, so 0.5 becomes 4194304 and is then
        // multiplied to 1073741824.
        const float scale = float(1u << (integerBits - 1));
        const float top = scale - 1.0f;
        const int step = 1 << (32 - integerBits);
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            const float* in = block.getReadPointer(c);
            int* out = integerPointers[std::size_t(c)];
            for (int i = 0; i < n; ++i)
            {
                float v = in[i] * scale;
                // Only a NaN differs from itself. It has to go before the limits, since it would
                // pass both compares and then reach a cast that is undefined for it.
                v = v == v ? v : 0.0f;
                v = v < -scale ? -scale : (v > top ? top : v);
                // Half a unit is added away from zero and the cast cuts the rest: 2.5 gives 3 and
                // -2.5 gives -3.
                out[i] = int(v + (v < 0.0f ? -0.5f : 0.5f)) * step;
            }
        }
        return writer->write(const_cast<const int**>(integerPointers.data()), n);
    }

    void complete()
    {
        // Must come before the stream check and the publishing: deleting the writer still writes
        // to the file, and a failure there has to be seen before the file gets its final name.
        writer.reset(); // finishes the file: sizes, the MP3's Info frame
        juce::String error;
        if (output->streamFailed())
            return fail("writing " + output->temporaryPath() + " failed");
        const auto path = output->publish(error);
        if (path.isEmpty())
            return fail(error);
        results[index].output = path;
        next();
    }

    // Closes the job by way of next, so source, writer and output are gone afterwards and callers
    // return at once.
    void fail(const juce::String& error)
    {
        results[index].error = error;
        ++failures;
        next();
    }

    void next()
    {
        closeJob();
        ++index;
        phase = Phase::open;
    }

    void closeJob()
    {
        // The writer goes first because its deletion still uses the file that output then removes.
        writer.reset();
        output.reset(); // removes what was not published
        meter.reset();
        source.reset();
        count = done = 0;
    }

    const ExportSettings settings;
    const std::vector<ExportJob> jobs;
    juce::AudioFormatManager& formats;
    std::vector<JobResult> results;
    std::size_t index = 0;
    int failures = 0;
    Phase phase = Phase::open;

    // The job under way.
    std::unique_ptr<ExportSource> source;
    std::unique_ptr<LoudnessMeter> meter;
    std::unique_ptr<ExportOutputFile> output;
    // Declared after output and so destroyed before it, the order closeJob keeps as well, when Run
    // is deleted in the middle of a job.
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::AudioBuffer<float> block;
    std::vector<int> integers;
    std::vector<int*> integerPointers;
    int integerBits = 0;
    double gain = 1.0;
    // All in output frames: first is where the range begins, count its length, and done the frames
    // handled over all passes.
    std::uint64_t first = 0, count = 0, done = 0;
    int passes = 1;
};

AudioExporter::AudioExporter(juce::TimeSliceThread& t, juce::AudioFormatManager& f, Clock& c)
    : thread(t), formats(f), clock(c)
{
}

AudioExporter::~AudioExporter()
{
    // Waits for a slice under way; the job's temporary file goes with run.
    thread.removeTimeSliceClient(this);
    run.reset();
}

void AudioExporter::StartExport(std::vector<ExportJob>& jobs)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (running)
        return;
    // Set before the signals go out, so a slot that calls StartExport again is turned away.
    running = true;
    cancel = false;
    progress = 0.0;
    progressPosted = false;
    results.clear();
    // Copies the settings and jobs, so changes made during the export do not reach it.
    run = std::make_unique<Run>(settings.get(), jobs, formats);
    exportStarted(exporting);
    exportProgress(0.0);
    // Comes last: once registered, the thread may call useTimeSlice at any moment, and it needs
    // run. The start signal and progress 0 are already out by then.
    thread.addTimeSliceClient(this);
}

// Returning 0 asks to be called again as soon as possible; -1 takes the client off the thread.
int AudioExporter::useTimeSlice()
{
    if (run == nullptr)
        return -1;
    const auto began = clock.nowMs();
    for (int steps = 1;; ++steps)
    {
        std::optional<State> end;
        // Looked at before each step, so a cancel waits for at most the step under way. It also
        // wins over a normal end that no step has reported yet.
        if (cancel.load())
        {
            run->drop();
            end = cancelled;
        }
        else if (!run->step())
            end = run->anyFailed() ? failed : finished;
        if (end)
        {
            auto jobResults = run->takeResults();
            poster.post([this, state = *end, jobResults = std::move(jobResults)]() mutable {
                OnEnded(state, std::move(jobResults));
            });
            return -1;
        }
        // Never lowers the value, so readers on other threads see it rise or stand still.
        progress.store(std::max(progress.load(), run->progress()));
        if (steps >= maxStepsPerSlice || clock.nowMs() - began >= sliceMs)
            break;
    }
    postProgress();
    return 0;
}

void AudioExporter::postProgress()
{
    // Keeps at most one progress message waiting, however many slices run before the message
    // thread gets to it.
    if (!progressPosted.exchange(true))
        poster.post([this] {
            // Cleared before the value is read: a change that comes after the read can then post a
            // new message and is not lost.
            progressPosted = false;
            exportProgress(progress.load());
        });
}

void AudioExporter::OnEnded(State state, std::vector<JobResult> jobResults)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The slice that posted this may still be returning.
    thread.removeTimeSliceClient(this);
    // Must follow the removal above, since a slice still running would be using the object.
    run.reset();
    // Results are in place and running is false before the signals, so a slot of exportFinished
    // can read the results or start the next export.
    results = std::move(jobResults);
    running = false;
    progress = 1.0;
    exportProgress(1.0);
    exportFinished(state);
}
