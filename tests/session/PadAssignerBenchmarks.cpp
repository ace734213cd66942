// The pad sound assigner on a simulated console in pad transfer mode, its
// volume on tmpfs ($TMPDIR, e.g. /dev/shm), each job timed beside the tools
// doing the same work in one run:
// - a 200 MB WAV copied onto the volume, beside `cp` and `dd bs=80k`;
// - a 10-minute 44.1 kHz FLAC converted to a 48 kHz 24-bit WAV, beside sox
//   and ffmpeg.
// Every run pumps the message thread in 10 ms slices and reports the longest
// gap between two slices (max_gap_ms): the tools run while it pumps too, so
// their gap is the loop's own floor.
#include "tests/session/PadTestSupport.h"
#include "tests/session/SessionTestSupport.h"

#include "assembly/AudioFormatRegistry.h"
#include "platform/storage/FakeStorage.h"
#include "session/PadAssigner.h"
#include "sync/devices/SyncTreeDevice.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeConsole.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace session_test;
using namespace SyncIds;
using UID = BaseSessionInfo::UID;
using Steady = std::chrono::steady_clock;

// Minutes of audio: generous for a loaded machine.
constexpr int toolTimeoutMs = 600000;

std::string path(const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

// The sources, made once by sox for the whole run.
struct Sources
{
    testing_support::TempFolder folder;
    juce::File wav = juce::File(folder.path()).getChildFile("big.wav");
    juce::File flac = juce::File(folder.path()).getChildFile("ten.flac");

    Sources()
    {
        // 48 kHz stereo 24-bit: 288,000 bytes a second, 200 MB in 695 s.
        testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-b", "24", "-c", "2", path(wav), "synth",
                                    "695", "sine", "1000", "vol", "0.5" },
                                  toolTimeoutMs);
        testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "44100", "-b", "16", "-c", "2", path(flac), "synth",
                                    "600", "sine", "440", "vol", "0.5" },
                                  toolTimeoutMs);
    }
};

Sources& sources()
{
    static Sources s;
    return s;
}

// Pumps the message thread in 10 ms slices until done() holds; the longest
// gap between the ends of two slices, in ms.
double pumpTicking(const std::function<bool()>& done, const std::function<void()>& eachSlice = {})
{
    auto* mm = juce::MessageManager::getInstance();
    auto last = Steady::now();
    double longest = 0.0;
    while (!done())
    {
        if (eachSlice)
            eachSlice();
        mm->runDispatchLoopUntil(10);
        const auto now = Steady::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    return longest;
}

// A console in pad transfer mode with its pads folder under a fresh volume
// root, and an assigner over the session.
class PadBench final : public SessionFixture
{
public:
    PadBench()
    {
        pads = juce::File(root.path()).getChildFile("FLEX").getChildFile("pads");
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        volumeRoots = { root.path() };
        volumeEjector = &ejector;
        isMountedVolumeOfDevice = [](const std::string&, const std::string& serial) { return serial == "MXS-P"; };
        registerOrvaneAudioFormats(formats);
        unit = plug(hidsim::FakeConsole::consoleDescription("MXS-P"), console);
        start();
        tick();
        uid = UID(BaseSessionInfo::MixaraStudio, idOf(P::mixaraStudio, "MXS-P"));
        auto* record = session->FindDevice(uid);
        device = record != nullptr ? dynamic_cast<SyncTreeDevice*>(record->device.get()) : nullptr;
        if (device == nullptr)
            return;
        record->info.console.consoleFlag.set(true);
        // ready stays false where a wait does not hold.
        if (!until([&] { return device->commsActive.get(); }))
            return;
        responder = std::make_unique<hidsim::PadRemountResponder>(*console);
        assigner = std::make_unique<PadAssigner>(*session, formats);
        ended = assigner->jobEnded.connect([this](PadAssigner::State s) { lastEnd = s; });
        if (!until([&] { return assigner->GetPads().size() == 8; }))
            return;
        console->tree().getChildWithName(SYSTEM).setProperty(transferModeType, padTransferMode, nullptr);
        if (!until([&] { return int(device->transferMode.get()) == padTransferMode; }))
            return;
        pads.createDirectory();
        clock.advance(500);
        ready = session->GetDevice(uid).console.consoleText.get() == pads.getFullPathName();
    }

    ~PadBench() override
    {
        ended.disconnect();
        assigner.reset();
        responder.reset();
        session.reset(); // before the ejector it holds
    }

    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return testing_support::pumpUntil(
            [&] {
                backend.flush();
                return c();
            },
            20000);
    }

    // Assigns the file to the pad; the job's wall time in seconds and the
    // longest message-thread gap, or a negative time when it did not finish.
    std::pair<double, double> assign(int pad, const juce::File& from)
    {
        lastEnd = PadAssigner::idle;
        const auto t0 = Steady::now();
        assigner->AssignFile(uid, pad, from.getFullPathName());
        const auto gap = pumpTicking([&] { return lastEnd != PadAssigner::idle; }, [&] { backend.flush(); });
        const double secs = std::chrono::duration<double>(Steady::now() - t0).count();
        const bool ok = lastEnd == PadAssigner::finished;
        assigner->ClearPadFile(uid, pad);
        const bool cleared = until([&] { return !pads.getChildFile(juce::String(pad + 1)).exists(); });
        return { ok && cleared ? secs : -1.0, gap };
    }

    bool ready = false;
    juce::File pads;

private:
    void TestBody() override {}

    storage::FakeVolumeEjector ejector;
    testing_support::TempFolder root;
    juce::AudioFormatManager formats;
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>(pad_test::padTransferTree());
    hidsim::UnitHandle unit;
    UID uid;
    SyncTreeDevice* device = nullptr;
    std::unique_ptr<hidsim::PadRemountResponder> responder;
    std::unique_ptr<PadAssigner> assigner;
    sigslot::scoped_connection ended;
    PadAssigner::State lastEnd = PadAssigner::idle;
};

// The longest gap over all iterations and the mean rate.
struct Tally
{
    double secs = 0.0;
    double gapMs = 0.0;
    int runs = 0;
};

void report(benchmark::State& state, Tally& tally, double secs, double gapMs, std::int64_t bytes)
{
    state.SetIterationTime(secs);
    tally.secs += secs;
    tally.gapMs = std::max(tally.gapMs, gapMs);
    ++tally.runs;
    state.counters["max_gap_ms"] = tally.gapMs;
    if (bytes > 0)
        state.counters["MB_per_s"] = double(bytes) * tally.runs / 1.0e6 / tally.secs;
}

// Assigns the source to the pads in turn, each run timed.
void assignEach(benchmark::State& state, const juce::File& src, const char* unfinished, std::int64_t bytes)
{
    PadBench bench;
    if (!bench.ready)
    {
        state.SkipWithError("the console did not reach pad transfer mode");
        return;
    }
    int pad = 0;
    Tally tally;
    for (auto _ : state)
    {
        const auto [secs, gap] = bench.assign(pad++ % 8, src);
        if (secs < 0)
        {
            state.SkipWithError(unfinished);
            return;
        }
        report(state, tally, secs, gap, bytes);
    }
}

void BM_PadAssignWav(benchmark::State& state)
{
    const auto& src = sources().wav;
    assignEach(state, src, "the assignment did not finish", src.getSize());
}

void BM_PadAssignFlac(benchmark::State& state)
{
    assignEach(state, sources().flac, "the conversion did not finish", 0);
}

// The anchor: a program run while the message thread pumps as above.
void runTool(benchmark::State& state, const std::vector<std::string>& argv, const juce::File& output,
             std::int64_t bytes)
{
    Tally tally;
    for (auto _ : state)
    {
        std::atomic<bool> done { false };
        std::optional<int> status;
        const auto t0 = Steady::now();
        std::thread worker([&] {
            status = testing_support::runToEnd(argv, toolTimeoutMs);
            done = true;
        });
        const auto gap = pumpTicking([&] { return done.load(); });
        worker.join();
        const double secs = std::chrono::duration<double>(Steady::now() - t0).count();
        output.deleteFile();
        if (status != std::optional<int>(0))
        {
            state.SkipWithError(("failed: " + argv.front()).c_str());
            return;
        }
        report(state, tally, secs, gap, bytes);
    }
}

void BM_AnchorCp(benchmark::State& state)
{
    testing_support::TempFolder to;
    const auto out = juce::File(to.path()).getChildFile("o.wav");
    runTool(state, { "/usr/bin/cp", path(sources().wav), path(out) }, out, sources().wav.getSize());
}

void BM_AnchorDd80k(benchmark::State& state)
{
    testing_support::TempFolder to;
    const auto out = juce::File(to.path()).getChildFile("o.wav");
    runTool(state, { "/usr/bin/dd", "status=none", "bs=80k", "if=" + path(sources().wav), "of=" + path(out) }, out,
            sources().wav.getSize());
}

void BM_AnchorSox(benchmark::State& state)
{
    testing_support::TempFolder to;
    const auto out = juce::File(to.path()).getChildFile("o.wav");
    runTool(state, { "/usr/bin/sox", path(sources().flac), "-r", "48000", "-b", "24", path(out) }, out, 0);
}

void BM_AnchorFfmpeg(benchmark::State& state)
{
    testing_support::TempFolder to;
    const auto out = juce::File(to.path()).getChildFile("o.wav");
    runTool(state,
            { "/usr/bin/ffmpeg", "-v", "error", "-y", "-i", path(sources().flac), "-ar", "48000", "-c:a", "pcm_s24le",
              path(out) },
            out, 0);
}

BENCHMARK(BM_PadAssignWav)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorCp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorDd80k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorSox)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorFfmpeg)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// Last: a FLAC of 30 s or more still ends the process inside the resampler
// (soxr writing through a null pointer), and the figures above come first.
BENCHMARK(BM_PadAssignFlac)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
