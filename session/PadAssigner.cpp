/*
 * Runs one import or export of a pad sound at a time as a state machine shared by the message
 * thread and a worker thread. A public call checks its arguments, fills in the job's fields and
 * wakes the worker, whose time slices check the source, copy in chunks and flush to disk. A
 * conversion is handed to the exporter on the same thread, and an import then waits for the
 * console to clear its remount request before the pad's record is written. Plain job fields change
 * hands through the atomic state, so they must be set before the worker is woken. Ends reached on
 * the worker go back as one posted call, and only that call returns the state to idle.
 */
#include "session/PadAssigner.h"

#include "session/Session.h"

#include "audio/export/AudioExporter.h"
#include "common/SleepingTimeSliceThread.h"
#include "common/ThreadChecks.h"
#include "sync/tree/Vocabulary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Only the output stream's own buffer; the size of a copy step is that of the buffer member.
constexpr int copyBufferBytes = 16384;
constexpr int maxExportNameLength = 100;
constexpr int maxNameTries = 10000;
// Room for a WAV header with its chunks beside the sample data.
constexpr std::int64_t wavHeaderBytes = 4096;
// The path as the console sees it, written into pad records; the computer reaches the same files
// through the folder from PadStorage.
const char* const consolePadsPrefix = "/Application/emmc-data/pads/";
const char* const padSoundNames[] = { "sound.wav", "sound.mp3" };

bool isPadSoundName(const juce::String& name)
{
    return std::any_of(std::begin(padSoundNames), std::end(padSoundNames), [&](const char* n) { return name == n; });
}

// A regular file with something in it; a FIFO or a device would block or
// never end under a reader.
bool isRegularNonEmptyFile(const juce::File& f)
{
    // stat follows links, so a link to a regular file passes.
    struct stat st = {};
    return ::stat(f.getFullPathName().toRawUTF8(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool isReadable(const juce::File& f)
{
    return ::access(f.getFullPathName().toRawUTF8(), R_OK) == 0;
}

// Only the pad's own folder goes, never what a link inside it points to.
void deletePadFolder(const juce::File& folder)
{
    if (folder.isSymbolicLink())
        folder.deleteFile();
    else if (folder.isDirectory())
        folder.deleteRecursively(false);
}

// A plain file name of the pad's name: no separators, controls or leading
// dots, bounded; "Pad N" when nothing is left.
juce::String exportName(const juce::String& padName, int pad)
{
    // Traced: "..Kick" becomes "Kick", and an empty name on pad 4 becomes "Pad 5", as pads count
    // from 0 here and from 1 in names and folders. The right-to-left override 0x202e is dropped
    // because it can make a name display with a different ending than it has.
    juce::String name;
    for (auto c : padName)
        if (c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0x202e)
            name << juce::String::charToString(c);
    name = juce::File::createLegalFileName(name).trim();
    while (name.startsWithChar('.'))
        name = name.substring(1).trimStart();
    // Trimmed again after the cut, which can fall just behind a space.
    name = name.substring(0, maxExportNameLength).trimEnd();
    if (name.isEmpty())
        name = "Pad " + juce::String(pad + 1);
    return name;
}

// Kick -> Kick1 -> Kick2, Take 007 -> Take 008, Clip-2 -> Clip-3, Track 0 -> Track 01.
juce::String nextName(const juce::String& name)
{
    int digits = 0;
    while (digits < name.length() && juce::CharacterFunctions::isDigit(name[name.length() - 1 - digits]))
        ++digits;
    const auto number = name.getLastCharacters(digits).getLargeIntValue();
    // Up to 15 digits fit a 64-bit integer with room for the increment; longer runs, and a number
    // of 0, get a "1" appended instead.
    if (digits == 0 || digits > 15 || number == 0)
        return name + "1";
    // The number prints without its leading zeros, so only its significant digits are replaced:
    // "Take 007" keeps "Take 00" and gains "8". A carry widens the name: "Take 09" gives "Take
    // 010".
    const auto kept = name.dropLastCharacters(juce::String(number).length());
    return kept + juce::String(number + 1);
}

} // namespace

PadAssigner::VolumeOps PadAssigner::systemVolumeOps()
{
    VolumeOps ops;
    ops.freeBytes = [](const juce::File& folder) -> std::int64_t {
        struct statvfs vfs = {};
        // 0 makes StartImport refuse the job for lack of space, so a volume that can't be asked is
        // never written to.
        if (::statvfs(folder.getFullPathName().toRawUTF8(), &vfs) != 0)
            return 0;
        return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
    };
    ops.flush = [](const juce::File& f) {
        // Read-only, because a folder can be opened no other way and this also flushes folders.
        const int fd = ::open(f.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    };
    return ops;
}

// The exporter is built on the thread, so the thread has to be created before it. The thread
// starts last, when the listeners and links are in place.
PadAssigner::PadAssigner(Session& s, juce::AudioFormatManager& f, VolumeOps ops)
    : session(s),
      formats(f),
      volume(std::move(ops)),
      pads(std::make_unique<MxSyncTypes::SoundPads>(s.GetSyncClient())),
      remountPadStorage(s.GetSyncClient(), { SyncIds::SYSTEM }, SyncIds::remountPadStorage, false),
      thread(std::make_unique<SleepingTimeSliceThread>("PadAssigner")),
      exporter(std::make_unique<AudioExporter>(*thread, formats))
{
    AudioExporter::ExportSettings wav;
    wav.extension = ".wav";
    // StartImport's space estimate counts on this rate and depth, 48000 frames a second and 3
    // bytes a sample; change them together.
    wav.sampleRate = 48000.0;
    wav.bitRate = 0;
    wav.bitDepth = 24;
    wav.loudness = 0;
    wav.autoGainMode = 1;
    wav.fixedGain = 0;
    exporter->settings.set(wav);
    exporterEnded = exporter->exportFinished.connect([this](AudioExporter::State e) { OnExporterStateChanged(e); });
    exporterProgressLink = exporter->exportProgress.connect([this](double p) {
        // 1.0 is held back because EndJob sends it for every job, also after the flushing and
        // remount that follow a conversion.
        if (state.load() == converting && p < 1.0)
            progressChanged(p);
    });
    remountPadStorage.AddListener(this);
    session.GetSyncClient().addListener(this);
    thread->startThread(juce::Thread::Priority::normal);
}

PadAssigner::~PadAssigner()
{
    // Posted calls and listeners hold a bare pointer to this object, so they go first. The
    // exporter works on the thread and is destroyed while the thread still exists.
    poster.cancel();
    remountPadStorage.RemoveListener(this);
    session.GetSyncClient().removeListener(this);
    thread->removeTimeSliceClient(this);
    exporterEnded.disconnect();
    exporterProgressLink.disconnect();
    exporter.reset();
    thread->stop(2000);
}

juce::File PadAssigner::PadStorage(BaseSessionInfo::UID console)
{
    const auto path = session.GetDevice(console).console.consoleText.get();
    // Tested on the string, since juce::File expects an absolute path.
    if (!juce::File::isAbsolutePath(path))
        return {};
    const juce::File folder(path);
    return folder.isDirectory() ? folder : juce::File();
}

juce::String PadAssigner::GetPadFilePath(BaseSessionInfo::UID console, int pad)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (pad < 0 || pad >= maxPads)
        return {};
    const auto storage = PadStorage(console);
    const auto record = pads->GetPad(pad);
    if (storage == juce::File() || record == nullptr)
        return {};
    // Only the last path component is used, and it must be one of the two known names; the folder
    // comes from the pad number. A record therefore can't lead outside the pad's folder. For pad
    // 4, a record ending in "/5/sound.mp3" gives "5/sound.mp3" under the storage folder.
    const auto name = record->padFilePath.Get().fromLastOccurrenceOf("/", false, false);
    if (!isPadSoundName(name))
        return {};
    return storage.getChildFile(juce::String(pad + 1)).getChildFile(name).getFullPathName();
}

// The caller has filled in the job's fields by now. The state leaves idle before the signals, so a
// handler that tries to start another job is refused, and a cancel from a handler is found by the
// first slice.
void PadAssigner::BeginJob(State first)
{
    madeFolder = false;
    workerError = noError;
    totalBytes = bytesDone = 0;
    cancelFlag = false;
    convert = false;
    endPosted = false;
    exporterEnd = 0;
    errorType = noError;
    state = first;
    progressChanged(0.0);
    jobStarted(first);
    Wake();
}

void PadAssigner::AssignFile(BaseSessionInfo::UID console, int pad, const juce::String& sourcePath)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (state.load() != idle || pad < 0 || pad >= maxPads || !juce::File::isAbsolutePath(sourcePath))
        return;
    const auto storage = PadStorage(console);
    if (storage == juce::File())
        return;
    const juce::File from(sourcePath);
    const auto folder = storage.getChildFile(juce::String(pad + 1));
    // StartImport deletes the pad's folder before it copies, so assigning a pad its own file would
    // destroy the source. Case is ignored because the volume may ignore it too.
    for (const char* name : padSoundNames)
        if (folder.getChildFile(name).getFullPathName().equalsIgnoreCase(from.getFullPathName()))
            return;

    padNumber = pad;
    keepPad = false;
    padFolder = folder;
    source = from;
    destination = juce::File();
    // Kept until OnChanged writes it to the record: "Kick.wav" names the pad "Kick".
    pendingPadName = from.getFileNameWithoutExtension();
    BeginJob(assigning);
}

void PadAssigner::ExportPadFile(BaseSessionInfo::UID console, int pad, const juce::File& destinationFolder)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (state.load() != idle || destinationFolder == juce::File() || !destinationFolder.isDirectory())
        return;
    const auto from = GetPadFilePath(console, pad);
    if (from.isEmpty() || from.equalsIgnoreCase(destinationFolder.getFullPathName()))
        return;
    // Not null: GetPadFilePath has just returned a path, which it does only for a pad with a
    // record. The same call checked the pad's range.
    const auto record = pads->GetPad(pad);
    auto name = exportName(record->padName.Get(), pad);
    const auto extension = juce::File(from).getFileExtension();
    auto to = destinationFolder.getChildFile(name + extension);
    // With Kick.wav and Kick1.wav present, the export goes to Kick2.wav. If no free name turns up
    // within the limit, nothing starts.
    for (int tries = 0; to.exists() && tries < maxNameTries; ++tries)
    {
        name = nextName(name);
        to = destinationFolder.getChildFile(name + extension);
    }
    if (to.exists() || to.getParentDirectory() != destinationFolder)
        return;

    // With no pad folder set and madeFolder cleared by BeginJob, a failed or cancelled export
    // removes just the file it was writing.
    padNumber = pad;
    keepPad = true;
    padFolder = juce::File();
    source = juce::File(from);
    destination = to;
    BeginJob(exportStart);
}

void PadAssigner::ClearPadFile(BaseSessionInfo::UID console, int pad)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (pad < 0 || pad >= maxPads)
        return;
    const auto storage = PadStorage(console);
    const auto record = pads->GetPad(pad);
    if (storage == juce::File() || record == nullptr)
        return;
    // The path is emptied for any type of pad; the folder and the remount concern only pads that
    // own a sound file.
    record->padFilePath.Set({});
    const auto type = record->padType.Get();
    const bool ownsFile = type == MxSyncTypes::Pad::padTypeSound
                          || (type == MxSyncTypes::Pad::padTypeMixer
                              && record->padMixerMode.Get() == MxSyncTypes::Pad::mixerCensor
                              && record->padMixerCensorCustom.Get());
    if (!ownsFile)
        return;
    deletePadFolder(storage.getChildFile(juce::String(pad + 1)));
    // The removal should be on the disk before the console is asked to remount.
    volume.flush(storage);
    remountPadStorage.Set(true);
}

void PadAssigner::Cancel()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The flag before the look at the state: a worker that parks for the
    // remount after this look finds the flag when it parks (useTimeSlice).
    cancelFlag = true;
    // During a copy the flag is enough, as the next slice reads it. During a conversion the worker
    // is off the thread, so the exporter is told to stop and its end wakes the worker.
    const auto s = state.load();
    if (convert.load())
        exporter->cancel = true;
    // Off the thread while the console remounts: the worker removes the file.
    if (s == awaitingRemount)
        Wake();
}

void PadAssigner::Wake()
{
    // A slice under way returns first, so a client it takes off the list is
    // not taken off after this adds it.
    thread->removeTimeSliceClient(this);
    thread->addTimeSliceClient(this);
}

void PadAssigner::PostProgress(double value)
{
    poster.post([this, value] {
        // Progress that arrives after EndJob is dropped, so it can't follow the final 1.0.
        if (state.load() != idle)
            progressChanged(value);
    });
}

void PadAssigner::PostEnd(State end)
{
    // The worker can be woken again before the posted end has run; the exchange keeps that from
    // ending the job twice. BeginJob clears the flag.
    if (endPosted.exchange(true))
        return;
    poster.post([this, end, error = workerError] { EndJob(end, error); });
}

void PadAssigner::EndJob(State end, int error)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Taken off first, because the fields cleared below are the worker's while a slice may run.
    thread->removeTimeSliceClient(this);
    const bool wasCancelled = cancelFlag.exchange(false);
    convert = false;
    input.reset();
    output.reset();
    source = destination = padFolder = juce::File();
    // A cancel outranks the posted end: a copy that failed after a cancel was asked for is
    // reported as cancelled, with no error.
    errorType = wasCancelled ? noError : error;
    // Idle only here, on the message thread: a job started from the
    // handlers below finds the thread free of this one.
    state = idle;
    progressChanged(1.0);
    jobEnded(wasCancelled ? cancelled : end);
}

// One step of the job per call. The result tells the thread when to call again: in that many
// milliseconds, at once for 0, or not until the next Wake for -1, which takes this client off the
// list.
int PadAssigner::useTimeSlice()
{
    auto s = state.load();
    // Idle and finished lie outside this range, so a late cancel does not delete the output of a
    // finished job.
    if (cancelFlag.load() && s >= assigning && s <= awaitingRemount && s != cancelled && s != failed)
    {
        state = cancelled;
        s = cancelled;
    }
    switch (s)
    {
        case assigning: StartImport(); break;
        case exportStart: StartExportCopy(); break;
        case importing: CopyChunk(true); break;
        case exporting: CopyChunk(false); break;
        case converting: CompleteConversion(); break;
        case cancelled:
        case failed:
            // The streams are closed before their file is deleted.
            input.reset();
            output.reset();
            RemoveOutput();
            PostEnd(static_cast<State>(s));
            return -1;
        case finished: PostEnd(finished); return -1;
        default: return -1; // idle, or waiting for the console
    }
    // A chunk a millisecond; off the thread while the exporter or the
    // console has the job; at once to an end.
    const auto next = state.load();
    if (next == importing || next == exporting)
        return 1;
    // A cancel that came while the copy ended saw it importing and woke
    // nothing: taken up at once, not when the console has remounted.
    if (next == awaitingRemount && cancelFlag.load())
        return 0;
    return next == converting || next == awaitingRemount ? -1 : 0;
}

// Everything that can refuse the source or the volume comes before the pad's folder is deleted, so
// a bad file or a full disk leaves the old sound in place. After that point a failure leaves the
// pad empty.
void PadAssigner::StartImport()
{
    const auto fail = [this](int error) {
        workerError = error;
        state = failed;
    };
    if (!source.existsAsFile() || !isReadable(source))
        return fail(transferFailed);
    // existsAsFile also accepts a FIFO or a device; this stops them before a reader opens them.
    if (!isRegularNonEmptyFile(source))
        return fail(unsupportedFormat);
    const auto sourceSize = source.getSize();

    bool audioOk = false;
    bool direct = false;
    bool mp3 = false;
    std::int64_t needed = sourceSize;
    // By extension first; else every format on the bytes, so that a file
    // named for one format but holding another is still taken for what it is.
    std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor(source) };
    if (reader == nullptr)
        reader.reset(formats.createReaderFor(std::make_unique<juce::FileInputStream>(source)));
    if (reader != nullptr)
    {
        audioOk = reader->sampleRate > 0 && reader->lengthInSamples > 0 && reader->numChannels > 0;
        const auto format = reader->getFormatName();
        mp3 = format == "MP3 file";
        // WAV is copied at any sample rate, MP3 only from 44.1 kHz up; everything else readable is
        // converted.
        direct = audioOk && (format == "WAV file" || (mp3 && reader->sampleRate >= 44100.0));
        if (audioOk && !direct)
        {
            const auto frames = static_cast<double>(reader->lengthInSamples) * 48000.0 / reader->sampleRate;
            // Ten seconds of 44.1 kHz stereo are 441000 frames, which become 480000 at 48 kHz;
            // times 2 channels and 3 bytes, plus the header room, that needs 2884096 bytes.
            needed = static_cast<std::int64_t>(frames) * reader->numChannels * 3 + wavHeaderBytes;
        }
        reader.reset();
    }
    // Asked of the parent, since the pad's folder may not exist yet. The old sound is still there,
    // so the space it takes does not count as free.
    const auto freeSpace = volume.freeBytes(padFolder.getParentDirectory());
    if (freeSpace <= needed)
        return fail(notEnoughSpace);
    if (!audioOk)
        return fail(unsupportedFormat);

    // Records are touched on the message thread only. The pad number is copied into the call,
    // which then doesn't read the worker's field.
    poster.post([this, pad = padNumber] {
        if (auto record = pads->GetPad(pad))
            record->padFilePath.Set({});
    });
    deletePadFolder(padFolder);
    if (!padFolder.createDirectory())
        return fail(transferFailed);
    // Set only once the folder exists; it entitles RemoveOutput to delete the whole folder.
    madeFolder = true;
    // Named by content: an MP3 called "loop.wav" is stored as "sound.mp3".
    destination = padFolder.getChildFile(direct && mp3 ? "sound.mp3" : "sound.wav");

    if (!direct)
    {
        convert = true;
        state = converting;
        poster.post([this] {
            // Cancelled before the export began, so no exporter end will come to wake the worker;
            // it is woken here to clean up.
            if (cancelFlag.load())
                return Wake();
            std::vector<ExportJob> jobs(1);
            jobs[0].files = { source.getFullPathName() };
            jobs[0].destination = destination.getFullPathName();
            exporter->StartExport(jobs);
            if (cancelFlag.load())
                exporter->cancel = true;
        });
        return;
    }
    input = std::make_unique<juce::FileInputStream>(source);
    // JUCE's output stream appends to an existing file; the folder was just made anew, so it
    // starts empty.
    output = std::make_unique<juce::FileOutputStream>(destination, copyBufferBytes);
    if (input->failedToOpen() || output->failedToOpen())
        return fail(transferFailed);
    totalBytes = input->getTotalLength();
    bytesDone = 0;
    state = importing;
}

// The source is checked again on the worker, as it may have changed since the job was accepted.
// Free space is not measured: a full disk shows up as a failed write.
void PadAssigner::StartExportCopy()
{
    if (!isRegularNonEmptyFile(source))
    {
        workerError = transferFailed;
        state = failed;
        return;
    }
    input = std::make_unique<juce::FileInputStream>(source);
    output = std::make_unique<juce::FileOutputStream>(destination, copyBufferBytes);
    if (input->failedToOpen() || output->failedToOpen())
    {
        workerError = transferFailed;
        state = failed;
        return;
    }
    totalBytes = input->getTotalLength();
    bytesDone = 0;
    state = exporting;
}

// Copies one buffer's worth per slice, so a cancel takes effect between chunks. A file of 200000
// bytes goes in steps of 81920, 81920 and 36160, posting about 0.41 and 0.82; the last step closes
// the file instead of posting.
void PadAssigner::CopyChunk(bool toVolume)
{
    const auto n = static_cast<int>(
        std::min<std::int64_t>(totalBytes - bytesDone, static_cast<std::int64_t>(buffer.size())));
    // A short read means the source shrank or failed, and fails the job rather than leave a
    // truncated sound.
    if (n > 0 && (input->read(buffer.data(), n) != n || !output->write(buffer.data(), static_cast<size_t>(n))))
    {
        workerError = transferFailed;
        state = failed;
        return;
    }
    bytesDone += n;
    if (bytesDone < totalBytes)
    {
        PostProgress(static_cast<double>(bytesDone) / static_cast<double>(totalBytes));
        return;
    }
    // The stream's buffer must be out and its status read before it is closed, and the file closed
    // before it is flushed to disk.
    output->flush();
    const bool written = output->getStatus().wasOk();
    output.reset();
    input.reset();
    // The folder is flushed as well as the file, because the new file's name is stored in the
    // folder.
    if (!written || !volume.flush(destination) || !volume.flush(destination.getParentDirectory()))
    {
        workerError = transferFailed;
        state = failed;
        return;
    }
    if (!toVolume)
    {
        // An export needs no remount.
        state = finished;
        return;
    }
    // Set before the request is posted, as OnChanged ignores a cleared request in any other state.
    // The worker now leaves the thread until that call, a cancel or a lost connection wakes it.
    state = awaitingRemount;
    poster.post([this] { remountPadStorage.Set(true); });
}

void PadAssigner::CompleteConversion()
{
    const auto end = exporterEnd.load();
    if (end == 0)
        return; // woken before the exporter ended: wait for its end
    if (end != AudioExporter::finished || !volume.flush(destination) || !volume.flush(destination.getParentDirectory()))
    {
        workerError = transferFailed;
        state = failed;
        return;
    }
    state = awaitingRemount;
    poster.post([this] { remountPadStorage.Set(true); });
}

// A job refused before its folder was made has no destination and madeFolder unset, so nothing is
// deleted and the pad's old folder survives.
void PadAssigner::RemoveOutput()
{
    if (destination != juce::File() && destination.existsAsFile())
        destination.deleteFile();
    if (madeFolder)
        deletePadFolder(padFolder);
}

void PadAssigner::OnExporterStateChanged(int exporterState)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (state.load() != converting)
        return;
    // An exporter that was cancelled makes this a cancelled job, which the next slice cleans up
    // like any other.
    if (exporterState == AudioExporter::cancelled)
        cancelFlag = true;
    int end = exporterState;
    if (end == AudioExporter::finished)
    {
        const auto& results = exporter->GetResults();
        // Finished counts only if the one result lies exactly at the destination; the record will
        // name that file.
        if (results.size() != 1 || juce::File(results[0].output) != destination)
            end = AudioExporter::failed;
    }
    // Stored before the wake, since CompleteConversion goes back to waiting while it reads 0.
    exporterEnd = end;
    Wake();
}

void PadAssigner::OnChanged(SyncPropertyBase<bool>&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The job's own request arrives here too, as true; only the console clearing it during the
    // wait completes an import.
    if (remountPadStorage.Get() || state.load() != awaitingRemount)
        return;
    // For pad 4 and a WAV the path becomes "/Application/emmc-data/pads/5/sound.wav".
    if (!keepPad)
        if (auto record = pads->GetPad(padNumber))
        {
            // Written at once, so that they are on their way before the end.
            record->padFilePath.SetNow(consolePadsPrefix + juce::String(padNumber + 1) + "/"
                                       + destination.getFileName());
            record->padName.SetNow(pendingPadName);
            record->padIsInternal.SetNow(false);
        }
    state = finished;
    Wake();
}

void PadAssigner::OnCommsStopped()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // An import the console can no longer take fails; the worker removes its file.
    if (state.load() == awaitingRemount)
    {
        workerError = transferFailed;
        state = failed;
        Wake();
    }
    auto node = pads->getNode();
    // From the last child down, so that a removal doesn't shift the ones still to go.
    for (int i = node.getNumChildren(); --i >= 0;)
        node.removeChild(i, nullptr);
}
