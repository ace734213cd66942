// Moves pad sounds between the computer and a console's pad storage, the
// volume the console offers in pad transfer mode, and keeps the console's
// pad records in step.
//
// An assignment copies a WAV file, or an MP3 file of 44.1 kHz or more, into
// the pad's folder as "sound.wav" / "sound.mp3" (named by what the reader
// finds, not by the extension), and converts anything else to a 48 kHz
// 24-bit "sound.wav"; then it asks the console to remount its storage and,
// once the console has cleared that request, names the file in the pad's
// record. A clear deletes the pad's folder at once; an export copies the
// pad's sound into a local folder under a free name.
//
// One job at a time, on the thread "PadAssigner" (which the exporter shares).
// The thread holds the assigner only while it has work: not while the
// exporter converts, not while the console remounts. Nothing is touched
// outside the console's own volume: a volume path that is not an absolute
// existing folder, a pad outside 0 to 63 or a console path that leaves the
// pad's folder does nothing at all.
#pragma once

#include "common/SleepingTimeSliceThread.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/SyncProperty.h"

#include "session/BaseSessionInfo.h"

#include "audio/export/AudioExporter.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace juce {
class AudioFormatManager;
}
class Session;

// The transfer mode in which the console offers its pad storage.
inline constexpr int padTransferMode = 2;

class PadAssigner : private juce::TimeSliceClient,
                    private SyncMultiClient::Listener,
                    private SyncPropertyBase<bool>::Listener
{
public:
    enum State : int
    {
        idle = 0,
        assigning = 1, // an assignment was accepted; its source is checked and its folder prepared
        exportStart = 2,
        importing = 3,
        exporting = 4,
        converting = 5,
        cancelled = 6,
        failed = 7,
        awaitingRemount = 8,
        finished = 9,
    };
    // Why the last job failed.
    enum ErrorType : int
    {
        noError = 0,
        transferFailed = 1, // a stream, the conversion or the console's remount failed
        notEnoughSpace = 2, // on the pads' storage
        unsupportedFormat = 3,
    };

    // What the assigner asks of the volume it writes to, replaceable in tests.
    struct VolumeOps
    {
        // Bytes free to the user on the volume of the folder; 0 when unknown.
        std::function<std::int64_t(const juce::File& folder)> freeBytes;
        // Puts a written file or folder on the disk (fsync); false on failure.
        std::function<bool(const juce::File& fileOrFolder)> flush;
    };
    static VolumeOps systemVolumeOps();

    static constexpr int maxPads = 64;

    PadAssigner(Session& session, juce::AudioFormatManager& formats, VolumeOps volumeOps = systemVolumeOps());
    ~PadAssigner() override;

    PadAssigner(const PadAssigner&) = delete;
    PadAssigner& operator=(const PadAssigner&) = delete;

    // Raised on the message thread only: started with 1 or 2, ended once a
    // job with 6, 7 or 9.
    sigslot::signal<State> jobStarted;
    sigslot::signal<State> jobEnded;
    sigslot::signal<double> progressChanged; // 0 at every start, 1 after every end

    // Message thread: the last job's error, set just before jobEnded.
    int errorType = noError;

    // Message thread. Each does nothing while a job runs, and nothing when
    // the console has no usable volume path or the pad is out of range.
    void AssignFile(BaseSessionInfo::UID console, int pad, const juce::String& sourcePath);
    void ExportPadFile(BaseSessionInfo::UID console, int pad, const juce::File& destinationFolder);
    // At once, without the thread: empties the pad's path; a sound pad or a
    // custom censor pad also loses its folder and the console remounts.
    void ClearPadFile(BaseSessionInfo::UID console, int pad);
    // Cancels the running conversion, copy or wait for the remount; while
    // idle it is forgotten by the next start.
    void Cancel();

    // Message thread: the computer-side path of the pad's current sound, ""
    // when the pad has no record, the console no usable volume path, or the
    // record's path is not the pad's own "sound.wav" / "sound.mp3".
    juce::String GetPadFilePath(BaseSessionInfo::UID console, int pad);

    // Any thread.
    State GetState() const { return static_cast<State>(state.load()); }
    bool IsConverting() const { return convert.load(); }
    // Cancel was asked for since the last job started.
    bool IsCancelRequested() const { return cancelFlag.load(); }

    juce::TimeSliceThread& GetThread() { return *thread; }
    AudioExporter& GetExporter() { return *exporter; }
    MxSyncTypes::SoundPads& GetPads() { return *pads; }

private:
    int useTimeSlice() override;
    void OnCommsStopped() override;
    void OnChanged(SyncPropertyBase<bool>& property) override;

    void OnExporterStateChanged(int exporterState);
    // Puts the assigner on its thread, after any slice under way has returned.
    void Wake();
    // Message thread: clears the last job's leftovers and starts the next one at its first state.
    void BeginJob(State first);
    // Worker: the job's end, posted once.
    void PostEnd(State end);
    // Message thread: the posted end.
    void EndJob(State end, int error);
    void PostProgress(double value);

    // Worker steps.
    void StartImport();
    void StartExportCopy();
    void CopyChunk(bool toVolume);
    void CompleteConversion();
    void RemoveOutput();

    // The console's pad storage folder, or an invalid file when unusable.
    juce::File PadStorage(BaseSessionInfo::UID console);

    Session& session;
    juce::AudioFormatManager& formats;
    VolumeOps volume;
    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    SyncProperty<bool> remountPadStorage;
    std::unique_ptr<SleepingTimeSliceThread> thread;
    std::atomic<int> state { idle };
    std::atomic<bool> cancelFlag { false };
    std::atomic<bool> convert { false };
    std::atomic<bool> endPosted { false };
    std::atomic<int> exporterEnd { 0 };
    std::atomic<double> exporterProgress { 0.0 };

    // Set on the message thread before the job reaches the thread, then the
    // worker's until the end is posted.
    int padNumber = 0;
    bool keepPad = false;
    juce::File padFolder;   // imports: the pad's folder on the volume
    juce::File destination; // the file being written
    juce::File source;      // the file being read
    juce::String pendingPadName;
    bool madeFolder = false;   // the job created the pad's folder
    int workerError = noError; // reaches errorType with the end
    std::unique_ptr<juce::FileInputStream> input;
    std::unique_ptr<juce::FileOutputStream> output;
    std::int64_t totalBytes = 0;
    std::int64_t bytesDone = 0;
    std::array<char, 81920> buffer {};

    std::unique_ptr<AudioExporter> exporter;
    sigslot::scoped_connection exporterEnded;
    sigslot::scoped_connection exporterProgressLink;
    MessageThreadPoster poster;
};
