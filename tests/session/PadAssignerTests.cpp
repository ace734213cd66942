// The pad sound assigner on a session with a simulated console in pad
// transfer mode, its pad storage a folder under a temporary volume root.
// Sources are made by sox, lame and ffmpeg; results read by ffprobe, sox and
// cmp.
#include "tests/session/PadConsoleFixture.h"
#include "tests/session/PadTestSupport.h"
#include "tests/session/SessionTestSupport.h"

#include "assembly/AudioFormatRegistry.h"
#include "platform/storage/FakeStorage.h"
#include "session/PadAssigner.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/BackendPump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace session_test;
using namespace SyncIds;
using UID = BaseSessionInfo::UID;

// The status starts at -1, so a tool that could not be started or did not exit in time fails a
// check for 0 like one that exited with an error.
struct ToolRun
{
    int status = -1;
    std::string output; // standard output and error
};

// Runs a tool to its end, its error output mixed into its standard output. Its input is closed at
// once, so a tool that reads it gets end of file instead of waiting.
ToolRun runTool(std::vector<std::string> argv)
{
    ToolRun run;
    auto p = testing_support::TestProcess::start(argv, {}, testing_support::TestProcess::Stderr::intoOutput);
    if (p == nullptr)
        return run;
    p->closeInput();
    // The output is read to its end before the wait. A child whose pipe is full blocks in its
    // write and would never exit if nobody read.
    while (auto line = p->readLine(120000))
        run.output += *line + "\n";
    run.status = p->wait(120000).value_or(-1);
    return run;
}

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value. A failed
// tool therefore marks the test as failed but lets it run on, and most callers drop the result.
bool make(std::vector<std::string> argv)
{
    const auto run = runTool(argv);
    EXPECT_EQ(run.status, 0) << argv[0] << ": " << run.output;
    return run.status == 0;
}

// ffprobe's view of the first audio stream and the duration.
std::map<std::string, std::string> probe(const juce::File& f)
{
    // With nw=1 ffprobe leaves out its section headers, so the output is plain key=value lines
    // that can go into a map.
    const auto run = runTool({ "/usr/bin/ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=codec_name,sample_rate,channels:format=duration", "-of", "default=nw=1",
                               f.getFullPathName().toStdString() });
    return pad_test::probeFields(run.output);
}

// sox's estimate for one channel (its stat over several channels interleaved means nothing).
double roughFrequency(const juce::File& f, int channel)
{
    // remix picks the one channel, counted from 1, and -n discards the audio. sox writes the stat
    // report to standard error, so this relies on runTool joining both outputs.
    const auto run = runTool(
        { "/usr/bin/sox", f.getFullPathName().toStdString(), "-n", "remix", std::to_string(channel), "stat" });
    for (const auto& line : juce::StringArray::fromLines(juce::String(run.output)))
        if (line.startsWith("Rough"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
    // Without a "Rough" line the result is 0, far from the expected 1000 Hz, so a failed sox run
    // cannot pass as a match.
    return 0.0;
}

// cmp exits with 0 only for equal contents. It gives 1 for a difference and 2 for trouble such as
// an absent file, so a sound that was never stored counts as not identical.
bool identical(const juce::File& a, const juce::File& b)
{
    return runTool({ "/usr/bin/cmp", a.getFullPathName().toStdString(), b.getFullPathName().toStdString() }).status
           == 0;
}

// Fixture for one assigner on one plugged-in console. Signals from the assigner and property
// changes at the console go into logs that the tests compare, and the volume operations are
// wrapped so that a test can count them, fake the free space or hold a flush.
class PadAssignerTest : public pad_test::PadConsoleFixture
{
protected:
    PadAssignerTest() : PadConsoleFixture(pad_test::padTransferTree()) {}

    void SetUp() override
    {
        volumeRoots = { root.path() };
        volumeEjector = &ejector;
        // The path is ignored and only the serial decides, so a folder found under the root counts
        // as belonging to the console plugged in below.
        isMountedVolumeOfDevice = [](const std::string&, const std::string& serial) { return serial == "MXS-P"; };
        plugConsole("MXS-P");
        // A fatal assertion inside a helper returns from that helper only. Without this check
        // SetUp would go on to use a console that may not be there.
        if (HasFatalFailure())
            return;

        responder = std::make_unique<hidsim::PadRemountResponder>(*console);
        // The real operations are captured by value in the lambdas below, so they stay valid after
        // SetUp has returned.
        auto system = PadAssigner::systemVolumeOps();
        PadAssigner::VolumeOps ops;
        // Reports the test's figure when freeSpace is set, otherwise that of the real volume. The
        // call is counted either way.
        ops.freeBytes = [this, system](const juce::File& f) {
            ++volumeCalls;
            return freeSpace ? *freeSpace : system.freeBytes(f);
        };
        ops.flush = [this, system](const juce::File& f) {
            ++volumeCalls;
            // The hold comes before the real flush, so the job stays in its importing state for as
            // long as the worker is held here.
            holdAFlush();
            return system.flush(f);
        };
        assigner = std::make_unique<PadAssigner>(*session, formats, ops);
        links.emplace_back(assigner->jobStarted.connect([this](PadAssigner::State s) { started.push_back(s); }));
        // The end also goes into consoleLog, among the property changes the console takes, so that
        // one list shows the order of both.
        links.emplace_back(assigner->jobEnded.connect([this](PadAssigner::State s) {
            ended.push_back(s);
            consoleLog.push_back("ended " + juce::String(int(s)));
        }));
        links.emplace_back(assigner->progressChanged.connect([this](double p) { progress.push_back(p); }));
        // The pad records arrive from the console over time. The tests use the result of GetPad
        // without a null check, so all eight must be there first.
        ASSERT_TRUE(until([&] { return assigner->GetPads().size() == 8; }));

        enterPadTransferMode();
        ASSERT_EQ(session->GetDevice(uid).console.consoleText.get(), pads.getFullPathName());
        // The listener is added last, so changes made while setting up do not appear in
        // consoleLog.
        console->tree().addListener(&watcher);
    }

    // The order matters: the listener and the signal links go first, so nothing calls back into
    // the logs during teardown, and the assigner goes before the session it was built on.
    void TearDown() override
    {
        console->tree().removeListener(&watcher);
        links.clear();
        assigner.reset();
        responder.reset();
        session.reset(); // before the ejector it holds
    }

    // The console switches to pad transfer mode, then its pads folder appears.
    void enterPadTransferMode()
    {
        // The mode is set at the console and has to travel to the program. The folder is made only
        // after the program has seen it, and advancing the clock then lets the folder be noticed
        // without a real wait.
        console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
        ASSERT_TRUE(until([&] { return int(device->transferMode.get()) == padTransferMode; }));
        pads.createDirectory();
        clock.advance(500);
    }

    // Worker: with holdNextFlush set, the next flush waits until
    // releaseFlush (a loaded machine's while at most).
    void holdAFlush()
    {
        // The exchange disarms the hold as it takes it, so one flush is held for each time a test
        // sets holdNextFlush, and later flushes pass straight through.
        if (!holdNextFlush.exchange(false))
            return;
        // Tells the test thread that the worker has arrived, so the test can act at a known point
        // inside the job.
        flushHeld = true;
        // The deadline lets the worker go even if a test fails before it sets releaseFlush;
        // otherwise the thread would stay here while the fixture is torn down.
        const auto until = std::chrono::steady_clock::now()
                           + std::chrono::milliseconds(testing_support::boundedWaitMs());
        while (!releaseFlush && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Returns as soon as the log holds an end, including an old one. A test that runs several jobs
    // must call clearLogs before each, or the wait ends at once on the previous job.
    [[nodiscard]] bool awaitEnd(int ms = 60000)
    {
        return until([&] { return !ended.empty(); }, ms);
    }
    // The pad's record in the console's own tree, not in the program's copy. If there is none, the
    // invalid tree returned reads as empty properties.
    juce::ValueTree consolePad(int n)
    {
        // The isInt check matters for pad 0: a node without an index would convert to 0 and be
        // taken for that pad.
        for (const auto& c : console->tree().getChildWithName(SOUNDPADS))
            if (c.getProperty(padIdx).isInt() && int(c.getProperty(padIdx)) == n)
                return c;
        return {};
    }
    juce::File source(const juce::String& name) const { return juce::File(sources.path()).getChildFile(name); }
    // Pads count from 0 and their folders from 1, so pad 4 has its sound in folder "5".
    juce::File padFolder(int pad) const { return pads.getChildFile(juce::String(pad + 1)); }
    // A 1 kHz sine of three seconds, made by sox.
    juce::File sine(const juce::String& name, int rate, int channels, int seconds = 3)
    {
        const auto f = source(name);
        // sox picks the container from the file's extension, so the same call also makes the AIFF
        // and FLAC sources.
        make({ "/usr/bin/sox", "-n", "-r", std::to_string(rate), "-b", "16", "-c", std::to_string(channels),
               f.getFullPathName().toStdString(), "synth", std::to_string(seconds), "sine", "1000" });
        return f;
    }
    // Makes a stereo sine as a WAV first and encodes it at 192 kbit/s. lame takes the rate in kHz,
    // so 44100 is passed as 44.1. The WAV stays in the sources folder as, for instance,
    // "m.mp3.src.wav".
    juce::File mp3(const juce::String& name, int rate)
    {
        const auto wav = sine(name + ".src.wav", rate, 2);
        const auto f = source(name);
        make({ "/usr/bin/lame", "--quiet", "-b", "192", "--resample", juce::String(rate / 1000.0).toStdString(),
               wav.getFullPathName().toStdString(), f.getFullPathName().toStdString() });
        return f;
    }
    // Empties the four logs only. The responder's request count and volumeCalls run on through the
    // whole test.
    void clearLogs()
    {
        started.clear();
        ended.clear();
        progress.clear();
        consoleLog.clear();
    }

    // Every change of a pad's or SYSTEM's property the console takes, in order.
    struct Watcher : juce::ValueTree::Listener
    {
        explicit Watcher(std::vector<juce::String>& l) : log(l) {}
        void valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name) override
        {
            // The pad properties count only on PAD nodes, the remount flag on whichever node
            // carries it. The value is read after the change, and a false one is logged as "0".
            if (name == remountPadStorage
                || (node.hasType(PAD) && (name == padFilePath || name == padName || name == padIsInternal)))
                log.push_back(name.toString() + "=" + node.getProperty(name).toString());
        }
        std::vector<juce::String>& log;
    };

    storage::FakeVolumeEjector ejector;
    testing_support::TempFolder root, sources, exports;
    // Built from root, so it must be declared after it. FLEX plays the mounted volume; neither
    // folder exists until enterPadTransferMode creates them.
    juce::File pads = juce::File(root.path()).getChildFile("FLEX").getChildFile("pads");
    std::unique_ptr<hidsim::PadRemountResponder> responder;
    std::optional<std::int64_t> freeSpace;
    // Counts free-space queries and flushes together. Zero means that no job got as far as the
    // volume.
    int volumeCalls = 0;
    // Shared between the test thread and the worker held in a flush, hence atomic.
    std::atomic<bool> holdNextFlush { false }, flushHeld { false }, releaseFlush { false };
    std::unique_ptr<PadAssigner> assigner;
    std::vector<PadAssigner::State> started, ended;
    std::vector<double> progress;
    std::vector<juce::String> consoleLog;
    // Keeps a reference to consoleLog, which therefore has to be declared above it.
    Watcher watcher { consoleLog };
    std::vector<sigslot::scoped_connection> links;
};

} // namespace

// WAV data, and MP3 of 44.1 kHz, are copied byte for byte; the file's name
// follows what the reader finds, not its extension.
TEST_F(PadAssignerTest, PlayableFilesAreCopiedAsTheyAreUnderTheNameOfTheirFormat)
{
    // The source is made by a function, so each file is created inside the loop under its own
    // trace and not while the table is built.
    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        const char* stored;
    };
    const Case cases[] = {
        { "48 kHz WAV", [&] { return sine("t.wav", 48000, 2); }, "sound.wav" },
        { "44.1 kHz MP3", [&] { return mp3("m.mp3", 44100); }, "sound.mp3" },
        { "capital extension", [&] { return mp3("X.MP3", 44100); }, "sound.mp3" },
        { "WAV data named .mp3", [&] { return sine("w.wav", 48000, 2).getSiblingFile("w.mp3"); }, "sound.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clearLogs();
        auto from = c.make();
        if (!from.exists()) // the renamed WAV
        {
            // Only the name changes. The bytes are still WAV, so a choice made from the extension
            // would store "sound.mp3" and fail the case.
            ASSERT_TRUE(source("w.wav").moveFileTo(from));
        }
        assigner->AssignFile(uid, 0, from.getFullPathName());
        ASSERT_TRUE(awaitEnd());
        EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::finished });
        EXPECT_EQ(assigner->errorType, PadAssigner::noError);
        const auto stored = padFolder(0).getChildFile(c.stored);
        EXPECT_TRUE(identical(from, stored));
        // All cases use the same pad, so this also shows that a "sound.wav" from an earlier case
        // is gone once "sound.mp3" takes its place, and the other way round.
        EXPECT_EQ(padFolder(0).getNumberOfChildFiles(juce::File::findFiles), 1) << "the folder holds the sound alone";
        // The job's end does not mean that the console has the new values yet. Path and name
        // arrive as separate changes, so the wait is for both.
        ASSERT_TRUE(until([&] {
            return consolePad(0)[padFilePath].toString().endsWith(c.stored)
                   && consolePad(0)[padName].toString() == from.getFileNameWithoutExtension();
        }));
        EXPECT_EQ(consolePad(0)[padFilePath].toString(), juce::String("/Application/emmc-data/pads/1/") + c.stored);
        EXPECT_EQ(consolePad(0)[padName].toString(), from.getFileNameWithoutExtension());
    }
}

// Anything else becomes a 48 kHz 24-bit WAV of the same length, channels and pitch.
TEST_F(PadAssignerTest, OtherFilesAreConvertedTo48kHz24BitWav)
{
    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        int channels;
    };
    const Case cases[] = {
        { "32 kHz MP3", [&] { return mp3("low.mp3", 32000); }, 2 },
        { "AIFF", [&] { return sine("a.aiff", 44100, 2); }, 2 },
        { "FLAC", [&] { return sine("f.flac", 44100, 2); }, 2 },
        { "22.05 kHz Ogg",
          [&] {
              const auto wav = sine("o.wav", 22050, 2);
              const auto f = source("o.ogg");
              make({ "/usr/bin/ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName().toStdString(), "-c:a",
                     "libvorbis", f.getFullPathName().toStdString() });
              return f;
          },
          2 },
        { "six channels", [&] { return sine("six.flac", 44100, 6); }, 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clearLogs();
        const auto from = c.make();
        assigner->AssignFile(uid, 2, from.getFullPathName());
        ASSERT_TRUE(awaitEnd());
        EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::finished });
        const auto stored = padFolder(2).getChildFile("sound.wav");
        auto after = probe(stored);
        EXPECT_EQ(after["codec_name"], "pcm_s24le");
        EXPECT_EQ(after["sample_rate"], "48000");
        EXPECT_EQ(after["channels"], std::to_string(c.channels));
        // The tolerance of 1 ms is 48 frames at 48 kHz. One MP3 frame of 1152 samples lasts 36 ms
        // at 32 kHz, so encoder padding left in the result would fail here.
        EXPECT_NEAR(std::stod(after["duration"]), 3.0, 0.001) << "the source's three seconds";
        // Checks the first and the last channel. Samples of 44.1 kHz merely relabelled as 48 kHz
        // would sound at about 1088 Hz, well outside the 10 Hz allowed.
        for (const int channel : { 1, c.channels })
            EXPECT_NEAR(roughFrequency(stored, channel), 1000.0, 10.0) << "channel " << channel;
        EXPECT_EQ(padFolder(2).getNumberOfChildFiles(juce::File::findFiles), 1);
        ASSERT_TRUE(
            until([&] { return consolePad(2)[padFilePath].toString() == "/Application/emmc-data/pads/3/sound.wav"; }));
    }
}

// The console hears the remount request first and the pad's new values only
// once it has cleared it; the job ends after that.
TEST_F(PadAssignerTest, ThePadIsNamedOnlyOnceTheConsoleHasRemounted)
{
    const auto from = sine("Intro Music.wav", 48000, 2);
    // At the end the values are in the program's tree, so on their way.
    juce::StringArray atTheEnd;
    sigslot::scoped_connection c = assigner->jobEnded.connect([&](PadAssigner::State) {
        // This is the node in the program's tree. Reading it inside the signal shows that the
        // values were set before the end was announced.
        const auto node = assigner->GetPads().GetPad(4)->padFilePath.getNode();
        atTheEnd = { node[padFilePath].toString(), node[padName].toString(), node[padIsInternal].toString() };
    });
    assigner->AssignFile(uid, 4, from.getFullPathName());
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(atTheEnd, juce::StringArray({ "/Application/emmc-data/pads/5/sound.wav", "Intro Music", "0" }));
    // Six entries are the five property changes and the job's end.
    ASSERT_TRUE(until([&] { return consoleLog.size() >= 6; }));
    // The end is logged while the values are still on their way to the console, so its place among
    // them is not fixed and it is taken out. The text holds the state's number: if the enum is
    // renumbered, the entry stays in and the comparison fails.
    std::erase(consoleLog, juce::String("ended 9"));
    const std::vector<juce::String> expected { "remountPadStorage=1", "remountPadStorage=0",
                                               "padFilePath=/Application/emmc-data/pads/5/sound.wav",
                                               "padName=Intro Music", "padIsInternal=0" };
    EXPECT_EQ(consoleLog, expected) << "in this order at the console";
    EXPECT_EQ(started, std::vector<PadAssigner::State> { PadAssigner::assigning });
    EXPECT_EQ(responder->requests(), 1);
}

TEST_F(PadAssignerTest, ABusyAssignerTakesNoSecondJobAndProgressRunsFromZeroToOne)
{
    // Thirty seconds of sound, and no pumping between the three calls, so the first job is still
    // running when the other two are made.
    const auto from = sine("busy.wav", 48000, 2, 30);
    assigner->AssignFile(uid, 0, from.getFullPathName());
    assigner->AssignFile(uid, 1, from.getFullPathName());
    assigner->ExportPadFile(uid, 0, juce::File(exports.path()));
    // Checked without pumping, so the start has to be signalled from within AssignFile itself.
    EXPECT_EQ(started.size(), 1u) << "the others emit nothing";
    ASSERT_TRUE(awaitEnd());
    EXPECT_FALSE(padFolder(1).exists());
    // At least one step must lie between the 0 at the start and the 1 at the end.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The export below needs the pad's path, so the import must have been carried through to the
    // console first.
    ASSERT_TRUE(until([&] { return consolePad(0)[padFilePath].toString().isNotEmpty(); }));

    clearLogs();
    assigner->ExportPadFile(uid, 0, juce::File(exports.path()));
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(progress.front(), 0.0);
    EXPECT_EQ(progress.back(), 1.0);
}

// Cancelling a copy, a conversion or the wait for the remount leaves no file.
TEST_F(PadAssignerTest, CancellingLeavesNoFileBehind)
{
    // "when" tells the moment to cancel: the state the job must be in and, for copy and
    // conversion, enough progress reports to show that data is moving.
    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        std::function<bool()> when;
    };
    // The sources are long so that the job can be caught midway: 240 seconds of 16-bit stereo at
    // 48 kHz are about 46 MB.
    const Case cases[] = {
        { "mid-copy", [&] { return sine("long.wav", 48000, 2, 240); },
          [&] { return assigner->GetState() == PadAssigner::importing && progress.size() > 2; } },
        { "mid-conversion", [&] { return sine("long.flac", 44100, 2, 120); },
          [&] { return assigner->GetState() == PadAssigner::converting && progress.size() > 2; } },
        { "awaiting the remount",
          [&] {
              // Keeps the job waiting for as long as needed. It is not switched back on, so a case
              // added after this one would get no answer either.
              responder->setAnswering(false);
              return sine("short.wav", 48000, 2);
          },
          [&] { return assigner->GetState() == PadAssigner::awaitingRemount; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto from = c.make();
        clearLogs();
        assigner->AssignFile(uid, 6, from.getFullPathName());
        ASSERT_TRUE(until(c.when));
        assigner->Cancel();
        ASSERT_TRUE(awaitEnd());
        EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::cancelled });
        EXPECT_FALSE(padFolder(6).exists());
        // A cancelled job still brings its progress to 1, so a progress display does not stop
        // halfway.
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_TRUE(until([&] { return assigner->GetThread().getNumClients() == 0; })) << "the thread idles";
    }
}

// A cancel while the copy's last step still runs (held in its flush): the
// job ends cancelled without waiting for the console's remount, its file
// gone and no pad named.
TEST_F(PadAssignerTest, ACancelAsTheCopyEndsIsTakenUpAtOnce)
{
    // With no answer from the console, a job that overlooked the cancel would go on to wait for
    // the remount and not end, which the bounded wait below would show.
    responder->setAnswering(false);
    const auto from = sine("short.wav", 48000, 2, 1);
    clearLogs();
    holdNextFlush = true;
    assigner->AssignFile(uid, 6, from.getFullPathName());
    ASSERT_TRUE(until([&] { return flushHeld.load(); })) << "the copy's flush reached";
    ASSERT_EQ(assigner->GetState(), PadAssigner::importing);
    // The cancel is given before the flush is let go, so the copy cannot complete first and the
    // order does not depend on thread timing.
    assigner->Cancel();
    releaseFlush = true;
    ASSERT_TRUE(awaitEnd(testing_support::boundedWaitMs())) << "the cancelled job's end";
    EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::cancelled });
    EXPECT_FALSE(padFolder(6).exists());
    EXPECT_TRUE(until([&] { return assigner->GetThread().getNumClients() == 0; })) << "the thread idles";
    for (const auto& line : consoleLog)
        EXPECT_FALSE(line.startsWith("padFilePath")) << line;
}

// Unplugged while it waits for the remount, an import fails and its file goes;
// the pad records go with the console.
TEST_F(PadAssignerTest, CommsStoppingEndsAnImportWaitingForTheRemountAsFailed)
{
    responder->setAnswering(false);
    assigner->AssignFile(uid, 0, sine("s.wav", 48000, 2).getFullPathName());
    ASSERT_TRUE(until([&] { return assigner->GetState() == PadAssigner::awaitingRemount; }));
    EXPECT_TRUE(until([&] { return assigner->GetThread().getNumClients() == 0; })) << "nothing wakes while it waits";
    std::vector<int> removed;
    // The callback writes to a local vector, so it is taken off again at the end of the test,
    // before the assigner is destroyed in TearDown.
    assigner->GetPads().onRemoved = [&](MxSyncTypes::Pad& p) { removed.push_back(p.padIdx.Get()); };
    backend.unplug(unit);
    tick();
    ASSERT_TRUE(awaitEnd());
    EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::failed });
    EXPECT_EQ(assigner->errorType, PadAssigner::transferFailed);
    EXPECT_FALSE(padFolder(0).exists());
    EXPECT_EQ(assigner->GetPads().size(), 0u);
    // The order in which pads are removed is not part of what is tested, so the indexes are sorted
    // before comparing.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 })) << "every pad announced";
    assigner->GetPads().onRemoved = nullptr;
}

// What cannot or need not be copied ends at once with its error, and nothing
// is written or deleted on the volume.
TEST_F(PadAssignerTest, BadSourcesFailWithTheirErrorAndTouchNothing)
{
    // The pad's present sound, which a refused job must leave alone.
    padFolder(3).createDirectory();
    padFolder(3).getChildFile("sound.wav").replaceWithText("old");
    const auto text = source("notes.wav");
    text.replaceWithText("not audio at all");
    const auto fifo = source("pipe.wav");
    // Opening a FIFO to read blocks until a writer appears, and none does here. A job that simply
    // opened it would run into the ten-second limit below.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = source("zero.wav");
    // The link has a harmless name and opens without error, but its data never ends, so a job that
    // read to the end of it would not finish.
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(zero, true));
    const auto small = mp3("small.mp3", 32000);
    const auto wav = sine("fits.wav", 48000, 2);

    struct Case
    {
        const char* what;
        juce::File from;
        std::optional<std::int64_t> free;
        int error;
    };
    // Free space equal to the file's size is refused, so some must be left over. For the last
    // case, three seconds at 192 kbit/s are about 72,000 bytes, three times that 216,000, but as
    // 24-bit stereo at 48 kHz they need 864,000.
    const Case cases[] = {
        { "text named .wav", text, std::nullopt, PadAssigner::unsupportedFormat },
        { "a FIFO", fifo, std::nullopt, PadAssigner::unsupportedFormat },
        { "a link to /dev/zero", zero, std::nullopt, PadAssigner::unsupportedFormat },
        { "missing", source("gone.wav"), std::nullopt, PadAssigner::transferFailed },
        { "a folder", juce::File(sources.path()), std::nullopt, PadAssigner::transferFailed },
        { "exactly the free space", wav, wav.getSize(), PadAssigner::notEnoughSpace },
        { "space for the source, not for its conversion", small, small.getSize() * 3, PadAssigner::notEnoughSpace },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clearLogs();
        freeSpace = c.free;
        assigner->AssignFile(uid, 3, c.from.getFullPathName());
        ASSERT_TRUE(awaitEnd(10000));
        EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::failed });
        EXPECT_EQ(assigner->errorType, c.error);
        EXPECT_EQ(progress.back(), 1.0);
        EXPECT_EQ(padFolder(3).getChildFile("sound.wav").loadFileAsString(), "old");
        // The one entry is the folder made at the top of the test, so a refused job leaves no
        // temporary file or extra folder in the pads folder.
        EXPECT_EQ(pads.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
    freeSpace.reset();
    // Gives a remount request that was sent late the time to arrive, so that the zero below means
    // something.
    pumpFor(50);
    EXPECT_EQ(responder->requests(), 0) << "no remount asked";
}

// Without a usable volume path or pad number nothing reaches the file system.
TEST_F(PadAssignerTest, NoVolumeOrAPadOutOfRangeDoesNothing)
{
    const auto from = sine("x.wav", 48000, 2);
    padFolder(0).createDirectory();
    padFolder(0).getChildFile("sound.wav").replaceWithText("kept");
    // Gives pad 0 a sound and a valid path, so export and clear would have something to act on if
    // they were not stopped.
    assigner->GetPads().GetPad(0)->padFilePath.Set("/Application/emmc-data/pads/1/sound.wav");
    for (const int pad : { -1, 64 })
    {
        assigner->AssignFile(uid, pad, from.getFullPathName());
        assigner->ExportPadFile(uid, pad, juce::File(exports.path()));
        assigner->ClearPadFile(uid, pad);
    }
    auto& text = session->GetDevice(uid).console.consoleText;
    // An empty path, a relative one and an absolute one to a folder that does not exist; none of
    // them may be used as a volume.
    for (const auto& path : { juce::String(), juce::String("FLEX/pads"), juce::String(root.path() + "/nowhere") })
    {
        SCOPED_TRACE(path);
        text.set(path);
        assigner->AssignFile(uid, 0, from.getFullPathName());
        assigner->ExportPadFile(uid, 0, juce::File(exports.path()));
        assigner->ClearPadFile(uid, 0);
        EXPECT_EQ(assigner->GetPadFilePath(uid, 0), "");
    }
    pumpFor(50);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(volumeCalls, 0);
    EXPECT_EQ(padFolder(0).getChildFile("sound.wav").loadFileAsString(), "kept");
    EXPECT_EQ(juce::File(exports.path()).getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// Only the last part of the console's path counts, and it must be one of the names a pad's sound
// is stored under; the folder comes from the pad's number. ".." is refused, as it would lead out
// of that folder. The file need not exist: this test never creates one.
TEST_F(PadAssignerTest, ThePadsPathOnTheConsoleMustNameItsOwnSound)
{
    auto pad = assigner->GetPads().GetPad(1);
    const auto own = padFolder(1).getFullPathName();
    const std::pair<const char*, juce::String> cases[] = {
        { "/Application/emmc-data/pads/2/sound.wav", own + "/sound.wav" },
        { "sound.mp3", own + "/sound.mp3" },
        { "..", "" },
        { "/x/..", "" },
        { "/Application/emmc-data/pads/2/other.wav", "" },
        { "", "" },
    };
    for (const auto& [path, expected] : cases)
    {
        SCOPED_TRACE(path);
        pad->padFilePath.Set(path);
        pumpFor(5);
        EXPECT_EQ(assigner->GetPadFilePath(uid, 1), expected);
    }
    EXPECT_EQ(assigner->GetPadFilePath(uid, 20), "") << "no record";
}

// A sound pad and a custom censor pad lose their folder and the console
// remounts; an effect pad keeps it and only its path is emptied.
TEST_F(PadAssignerTest, ClearingEmptiesThePathAndDeletesTheFolderOfPadsThatOwnIt)
{
    struct Case
    {
        const char* what;
        int type;
        bool custom;
        bool folderGoes;
    };
    const Case cases[] = {
        { "sound pad", MxSyncTypes::Pad::padTypeSound, false, true },
        { "effect pad", MxSyncTypes::Pad::padTypeEffect, false, false },
        { "custom censor pad", MxSyncTypes::Pad::padTypeMixer, true, true },
        { "stock censor pad", MxSyncTypes::Pad::padTypeMixer, false, false },
    };
    // Running total of expected remounts, because the responder counts over the whole test. After
    // the four cases it stands at 1, 1, 2 and 2.
    int asked = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto pad = assigner->GetPads().GetPad(5);
        pad->padType.Set(static_cast<MxSyncTypes::Pad::PadTypeIds>(c.type));
        pad->padMixerMode.Set(MxSyncTypes::Pad::mixerCensor);
        pad->padMixerCensorCustom.Set(c.custom);
        pad->padFilePath.Set("/Application/emmc-data/pads/6/sound.wav");
        padFolder(5).createDirectory();
        padFolder(5).getChildFile("sound.wav").replaceWithText("s");
        pumpFor(5);
        assigner->ClearPadFile(uid, 5);
        // Checked right after the call without pumping, so the folder must be deleted before
        // ClearPadFile returns.
        EXPECT_EQ(padFolder(5).exists(), !c.folderGoes);
        asked += c.folderGoes ? 1 : 0;
        // Also waits until the remount flag is cleared, so one case's request is finished before
        // the next case begins.
        ASSERT_TRUE(until([&] {
            return consolePad(5)[padFilePath].toString().isEmpty() && responder->requests() == asked
                   && !bool(console->tree().getChildWithName(SYSTEM)[remountPadStorage]);
        }));
        testing_support::pumpFlushing(backend, 4, 15); // the console's clear reaches the program
    }
    EXPECT_TRUE(started.empty()) << "no job";
}

// Exports take the pad's name, made a plain file name in the chosen folder,
// and the first free name after it.
TEST_F(PadAssignerTest, ExportsLandInTheFolderUnderAFreeName)
{
    padFolder(0).createDirectory();
    const auto sound = padFolder(0).getChildFile("sound.wav");
    ASSERT_TRUE(sine("e.wav", 48000, 1).copyFileTo(sound));
    auto pad = assigner->GetPads().GetPad(0);
    pad->padFilePath.Set("/Application/emmc-data/pads/1/sound.wav");
    const juce::File folder(exports.path());

    // "present" lists files already in the folder before the export, and "written" the name the
    // export must choose beside them.
    struct Case
    {
        juce::String padName;
        std::vector<juce::String> present;
        juce::String written;
    };
    // A taken name has its closing number raised with its width kept, as "Take 007" to "Take 008";
    // without a number, 1 is appended. A lone 0 is not counted up: "Track 0" gives "Track 01".
    // Slashes and leading dots are dropped, a name with nothing left becomes "Pad 1", counted from
    // 1, and a long one is cut to 100 characters before the extension.
    const Case cases[] = {
        { "Kick", {}, "Kick.wav" },
        { "Kick", { "Kick.wav" }, "Kick1.wav" },
        { "Kick", { "Kick.wav", "Kick1.wav" }, "Kick2.wav" },
        { "Take 10", { "Take 10.wav" }, "Take 11.wav" },
        { "Take 007", { "Take 007.wav" }, "Take 008.wav" },
        { "Clip-2", { "Clip-2.wav" }, "Clip-3.wav" },
        { "Track 0", { "Track 0.wav" }, "Track 01.wav" },
        { "../../x", {}, "x.wav" },
        { "/etc/x", {}, "etcx.wav" },
        { "", {}, "Pad 1.wav" },
        { "..", {}, "Pad 1.wav" },
        { "\n", {}, "Pad 1.wav" },
        { juce::String::repeatedString("n", 300), {}, juce::String::repeatedString("n", 100) + ".wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.padName);
        clearLogs();
        for (auto f : folder.findChildFiles(juce::File::findFiles, false))
            f.deleteFile();
        for (const auto& p : c.present)
            folder.getChildFile(p).replaceWithText("present");
        pad->padName.Set(c.padName);
        pumpFor(5);
        assigner->ExportPadFile(uid, 0, folder);
        ASSERT_TRUE(awaitEnd());
        EXPECT_EQ(ended, std::vector<PadAssigner::State> { PadAssigner::finished });
        EXPECT_TRUE(identical(sound, folder.getChildFile(c.written)));
        // Counts folders too, so a pad name with slashes in it must not have created a subfolder.
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), int(c.present.size()) + 1)
            << "nothing outside the folder, nothing else in it";
    }
    EXPECT_EQ(responder->requests(), 0) << "an export asks for no remount";
    EXPECT_EQ(pad->padName.Get(), juce::String::repeatedString("n", 300)) << "the pad keeps its name";
}

// A job started from the previous job's end runs to its own end: the old end
// neither takes the new job off the thread nor ends it.
TEST_F(PadAssignerTest, AJobStartedFromTheLastEndRunsToItsOwnEnd)
{
    padFolder(0).createDirectory();
    sine("r.wav", 48000, 1, 1).copyFileTo(padFolder(0).getChildFile("sound.wav"));
    assigner->GetPads().GetPad(0)->padFilePath.Set("sound.wav");
    assigner->GetPads().GetPad(0)->padName.Set("Round");
    pumpFor(5);
    const juce::File folder(exports.path());
    constexpr int rounds = 1000;
    int ends = 0;
    // Starts the next job from inside the end signal. The assigner must already be free when it
    // emits that signal, or the call would be ignored as a second job and the chain would stop.
    sigslot::scoped_connection next = assigner->jobEnded.connect([&](PadAssigner::State s) {
        EXPECT_EQ(s, PadAssigner::finished);
        // Removes the export so that each round writes "Round.wav" again; otherwise the name would
        // count up and the folder would fill with files.
        folder.getChildFile("Round.wav").deleteFile();
        if (++ends < rounds)
            assigner->ExportPadFile(uid, 0, folder);
    });
    assigner->ExportPadFile(uid, 0, folder);
    // Bounded round by round: a loaded machine is slow, a lost job never ends.
    for (int before = -1; ends < rounds && ends != before;)
    {
        before = ends;
        if (!until([&] { return ends > before; }, testing_support::boundedWaitMs()))
            break;
    }
    ASSERT_EQ(ends, rounds) << "a job stopped at round " << ends;
    EXPECT_EQ(started.size(), size_t(rounds));
}

// In pad transfer mode a claimed pads folder is the console's volume path,
// until it goes.
TEST_F(PadAssignerTest, ThePadsFolderIsTheVolumePathInPadTransferModeUntilItGoes)
{
    auto& text = session->GetDevice(uid).console.consoleText;
    EXPECT_EQ(device->storagePath.get(), pads.getFullPathName());
    pads.deleteRecursively();
    // The loss of the folder is noticed through the clock alone, with no pumping before the check.
    clock.advance(500);
    EXPECT_EQ(text.get(), "");
}

// Leaving pad transfer mode ejects the volume the pads folder lies on, its
// mount point, not the folder inside it.
TEST_F(PadAssignerTest, LeavingPadTransferModeEjectsTheVolumeOfThePads)
{
    // Entering the mode in SetUp must not have ejected anything, so the one entry expected below
    // comes from leaving it.
    EXPECT_TRUE(ejector.ejected().empty());
    console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, 0, nullptr);
    ASSERT_TRUE(until([&] { return int(device->transferMode.get()) == 0; }));
    EXPECT_EQ(ejector.ejected(),
              std::vector<std::string> { pads.getParentDirectory().getFullPathName().toStdString() });
    EXPECT_EQ(session->GetDevice(uid).console.consoleText.get(), "");
}
