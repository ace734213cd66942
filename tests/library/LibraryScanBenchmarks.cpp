// The recordings library's scans of device folders at three sizes (1,000,
// 2,000 and 4,000 recordings of a second each), each size made in a
// temporary folder when its first benchmark runs and removed before the
// next size is made, so every scan reads from the page cache:
//   - a mixed folder: half of it UGG files (IMA ADPCM) with their EGG
//     companions (three markers, one of them a dropout), a quarter Broadcast
//     Wave files, a quarter copies of one lame MP3;
//   - a WAV folder: Broadcast Wave files as a device writes them (a time
//     reference, three cue points, one of them a dropout).
// Side by side in one run:
//   ScanDeviceFolder   the mixed folder: rootPath set (also to the same
//                      folder: a rescan, which first clears the list) until
//                      contentsChanged gives the full size, as wall time
//   ScanWavFolder      the WAV folder, timed as above, and in each iteration
//                      beside it soxi -D over the same files (one process,
//                      wall time); the ratios of the two (see below)
//   SoxiDurations      soxi -D over the mixed folder's WAVs
// Counters of the scans, per scan but the RSS:
//   message_ms         the message thread's busy time: the rootPath call
//                      plus every message it dispatched (the scan's result
//                      handler: install, sort, names file, signals), wall
//                      time, since that is what a window waits for (on a
//                      loaded machine it also holds preemption: it errs
//                      high); the loop's waiting and its empty polls are
//                      left out
//   message_max_ms     the largest of them
//   message_set_ms     the rootPath call alone (of message_ms)
//   message_cpu_ms     that thread's CPU time from the call to the list,
//                      the loop's own idle polling included: an upper bound
//                      from another clock
//   dispatches         messages dispatched meanwhile (1: the result)
//   names_file_KiB     the size of the names file the result handler reads
//   maxrss_*_MiB       the process's peak RSS (getrusage) before the first
//                      scan and after the last; a peak since the process
//                      began, so a later benchmark's "before" is the last
//                      one's "after"
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/library/library_benchmarks
#include "assembly/AudioFormatRegistry.h"
#include "audio/formats/WavAudioFormat.h"
#include "library/OrvaneContents.h"
#include "library/RecordingNamesFile.h"
#include "tests/support/JuceBenchmarkMain.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"
#include "tools/OggRecordingWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace juce {
// One step of JUCE's message loop on Linux, as runDispatchLoopUntil takes
// it (not in the module's headers): true when it dispatched something.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int rate = 48000;
constexpr int channels = 2;
constexpr int sizes[] = { 1000, 2000, 4000 };
constexpr int timeoutMs = 300'000;

std::string recordingName(const char* prefix, int number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%05d%s", prefix, number, extension);
    return name;
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double threadCpuMs()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double maxRssMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

// The folders of one size. In the mixed folder numbers 1 to size/2 are the
// UGG files (PEA companions beside them), then the WAVs, then the MP3s: no
// two files share a number, so no WAV finds a UGG file's companion.
class Fixture
{
public:
    // The folders of size; those of another size are removed first.
    static Fixture& get(int size)
    {
        static std::unique_ptr<Fixture> fixture;
        if (fixture == nullptr || fixture->size != size)
        {
            fixture.reset();
            fixture.reset(new Fixture(size));
        }
        return *fixture;
    }
    bool ready() const { return made; }
    int recordings() const { return size; }
    std::string card() const { return folder.file("card"); }
    std::string wavCard() const { return folder.file("wavs"); }
    // A names file that does not exist, or one to be written.
    std::string namesFile(bool named) const
    {
        return folder.file(named ? "config/named.settings" : "config/none.settings");
    }
    const std::vector<std::string>& wavFiles() const { return wavPaths; }
    const std::vector<std::string>& wavCardFiles() const { return wavCardPaths; }

private:
    explicit Fixture(int n) : size(n) { made = writeFiles(); }

    bool writeFiles()
    {
        const int pairs = size / 2, wavs = size / 4;
        std::error_code error;
        if (folder.path().empty() || !fs::create_directory(card(), error) || !fs::create_directory(wavCard(), error)
            || !fs::create_directory(folder.file("config"), error))
            return false;

        // A 440 Hz sine at half scale, 16-bit, and the same as floats.
        std::vector<std::vector<int>> sine(channels, std::vector<int>(rate));
        juce::AudioBuffer<float> buffer(channels, rate);
        for (int f = 0; f < rate; ++f)
        {
            const int value = static_cast<int>(16383.0 * std::sin(f * 2.0 * std::numbers::pi * 440.0 / rate));
            for (int c = 0; c < channels; ++c)
            {
                sine[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = value;
                buffer.setSample(c, f, static_cast<float>(value) / 32768.0f);
            }
        }

        sim::RecordingSpec spec;
        spec.codec = sim::RecordingCodec::imaAdpcm;
        spec.sampleRate = rate;
        spec.channels = channels;
        for (int n = 1; n <= pairs; ++n)
        {
            spec.markers.clear();
            if (!sim::writeOggRecording(folder.file("card/" + recordingName("REC", n, ".UGG")), spec, sine))
                return false;
            spec.markers = { { 12000, false, 1, 0 }, { 24000, true, 2, 1 }, { 36000, false, 3, 2 } };
            if (!sim::writeOggRecording(folder.file("card/" + recordingName("PEA", n, ".EGG")), spec, sine))
                return false;
        }

        for (int n = pairs + 1; n <= pairs + wavs; ++n)
        {
            wavPaths.push_back(folder.file("card/" + recordingName("REC", n, ".WAV")));
            if (!writeWav(wavPaths.back(), buffer, n, false))
                return false;
        }

        const auto source = folder.file("source.wav");
        const auto mp3 = folder.file("source.mp3");
        if (!writeWav(source, buffer, 0, false)
            || testing_support::runToEnd({ "/usr/bin/lame", "--silent", "-b", "128", source, mp3 }, timeoutMs) != 0)
            return false;
        for (int n = pairs + wavs + 1; n <= size; ++n)
            if (!fs::copy_file(mp3, folder.file("card/" + recordingName("REC", n, ".MP3")), error))
                return false;

        // The WAV folder, mono to keep it small: its scan reads headers.
        juce::AudioBuffer<float> mono(1, rate);
        mono.copyFrom(0, 0, buffer, 0, 0, rate);
        for (int n = 1; n <= size; ++n)
        {
            wavCardPaths.push_back(folder.file("wavs/" + recordingName("REC", n, ".WAV")));
            if (!writeWav(wavCardPaths.back(), mono, n, true))
                return false;
        }
        return true;
    }

    // A Broadcast Wave file as a device writes it, its time reference n s
    // after midnight, with cue points when asked (the middle one a dropout).
    static bool writeWav(const std::string& path, const juce::AudioBuffer<float>& audio, int n, bool cues)
    {
        auto stream = juce::File(path).createOutputStream();
        if (stream == nullptr)
            return false;
        juce::StringPairArray metadata;
        metadata.set("bwav description", "bench");
        metadata.set("bwav time reference", juce::String(static_cast<juce::int64>(n) * rate));
        if (cues)
        {
            metadata.set("NumCuePoints", "3");
            for (int i = 0; i < 3; ++i)
            {
                const juce::String index(i);
                metadata.set("Cue" + index + "Identifier", juce::String((i + 1) | (i == 1 ? 0x80000000u : 0u)));
                metadata.set("Cue" + index + "Offset", juce::String(12000 * (i + 1)));
            }
        }
        kelm::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(audio.getNumChannels()), 16, metadata, 0));
        if (writer == nullptr)
            return false;
        stream.release();
        return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
    }

    const int size;
    testing_support::TempFolder folder;
    std::vector<std::string> wavPaths, wavCardPaths;
    bool made = false;
};

// What the message thread did for the library, in wall time.
struct Busy
{
    double ms = 0;
    double callMs = 0; // of ms, the rootPath call
    int dispatches = 0;

    // Times work; counts it when it did anything.
    bool time(const std::function<bool()>& work)
    {
        const auto start = Clock::now();
        const bool did = work();
        if (did)
            ms += msBetween(start, Clock::now());
        return did;
    }
};

// The tests' message loop (runDispatchLoopUntil: a step, a 1 ms sleep when
// nothing was pending), with the steps that dispatched timed into busy.
// Looking for nothing is the loop's own cost, not the library's.
[[nodiscard]] bool pumpUntil(const std::function<bool()>& done, Busy& busy)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (Clock::now() >= deadline)
            return false;
        if (busy.time([] { return juce::dispatchNextMessageOnSystemQueue(true); }))
            ++busy.dispatches;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A library with the program's formats, and its scan of a folder timed.
class ScanRun
{
public:
    explicit ScanRun(const std::string& namesFile) : contents(makeContents(formats, namesFile))
    {
        connection = contents->contentsChanged.connect([this](int n) {
            if (n < 0)
                return;
            size = n;
            listed = Clock::now();
        });
    }

    // Sets the root folder and waits for a list of expected recordings.
    [[nodiscard]] bool scan(const std::string& folder, int expected, Busy& busy)
    {
        listed.reset();
        size = -2;
        busy.time([&] {
            contents->rootPath.setAlways(juce::String(folder));
            return true;
        });
        busy.callMs = busy.ms;
        return pumpUntil([&] { return listed.has_value(); }, busy) && size == expected;
    }

    OrvaneContents& library() { return *contents; }
    int listedSize() const { return size; }
    Clock::time_point listedAt() const { return *listed; }

private:
    static std::unique_ptr<OrvaneContents> makeContents(juce::AudioFormatManager& formats, const std::string& names)
    {
        registerOrvaneAudioFormats(formats);
        OrvaneContents::Options options;
        options.namesFile = juce::File(names);
        return std::make_unique<OrvaneContents>(formats, options);
    }

    juce::AudioFormatManager formats;
    std::unique_ptr<OrvaneContents> contents;
    std::optional<Clock::time_point> listed;
    int size = -2;
    sigslot::scoped_connection connection;
};

// 0: no names file; 1: one naming, colouring and marking exported every
// recording, which the result handler reads.
void BM_ScanDeviceFolder(benchmark::State& state)
{
    auto& fixture = Fixture::get(static_cast<int>(state.range(0)));
    if (!fixture.ready())
        return state.SkipWithError("the recordings could not be made");
    const bool named = state.range(1) != 0;
    ScanRun run(fixture.namesFile(named));
    auto& contents = run.library();

    const double rssBefore = maxRssMiB();
    if (named)
    {
        // Every recording named, coloured and exported, by the program's
        // own writer with the keys of a first scan.
        Busy untimed;
        if (!run.scan(fixture.card(), fixture.recordings(), untimed))
            return state.SkipWithError("the first scan failed");
        std::map<std::string, std::string> names;
        std::map<std::string, int> colours;
        std::list<std::string> exported;
        for (int i = 0; i < contents.GetNumRecordings(); ++i)
        {
            const auto& key = contents.GetRecording(i).key;
            names[key] = "Take " + std::to_string(i + 1);
            colours[key] = i % 8;
            exported.push_back(key);
        }
        const auto text = formatRecordingNames(names, colours, exported);
        testing_support::writeWhole(fixture.namesFile(true), text);
        state.counters["names_file_KiB"] = static_cast<double>(text.size()) / 1024.0;
    }

    double messageMs = 0, messageMaxMs = 0, setMs = 0, messageCpuMs = 0;
    int dispatches = 0;
    for (auto _ : state)
    {
        Busy busy;
        const auto cpu = threadCpuMs();
        const auto start = Clock::now();
        if (!run.scan(fixture.card(), fixture.recordings(), busy))
            return state.SkipWithError(("listed " + std::to_string(run.listedSize()) + " recordings").c_str());
        messageCpuMs += threadCpuMs() - cpu;
        state.SetIterationTime(msBetween(start, run.listedAt()) / 1e3);
        messageMs += busy.ms;
        setMs += busy.callMs;
        messageMaxMs = std::max(messageMaxMs, busy.ms);
        dispatches += busy.dispatches;
    }
    const auto scans = static_cast<double>(state.iterations());
    state.counters["recordings"] = run.listedSize();
    state.counters["message_ms"] = messageMs / scans;
    state.counters["message_max_ms"] = messageMaxMs;
    state.counters["message_set_ms"] = setMs / scans;
    state.counters["message_cpu_ms"] = messageCpuMs / scans;
    state.counters["dispatches"] = dispatches / scans;
    state.counters["maxrss_before_MiB"] = rssBefore;
    state.counters["maxrss_after_MiB"] = maxRssMiB();
}

bool soxi(const std::vector<std::string>& files)
{
    std::vector<std::string> argv { "/usr/bin/soxi", "-D" };
    argv.insert(argv.end(), files.begin(), files.end());
    return testing_support::runToFile(argv, "/dev/null", timeoutMs) == 0;
}

// CPU time in ms, user and system, of this process or of its waited-for
// children.
double cpuMs(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The WAV folder's scan and soxi over its files, one after the other in
// every iteration (soxi first in every other one), so both see the same
// machine. ratio: the scans' wall time over soxi's; ratio_median: the
// median of the iterations' ratios, which a burst of load on a shared
// machine moves least; cpu_ratio: the process's CPU time during the scans
// (its idle message loop included) over soxi's.
void BM_ScanWavFolder(benchmark::State& state)
{
    auto& fixture = Fixture::get(static_cast<int>(state.range(0)));
    if (!fixture.ready())
        return state.SkipWithError("the recordings could not be made");
    ScanRun run(fixture.namesFile(false));
    double scanMs = 0, soxiMs = 0, scanCpuMs = 0, soxiCpuMs = 0;
    std::vector<double> ratios;
    for (auto _ : state)
    {
        double ms = 0, soxiRunMs = 0;
        const auto timeSoxi = [&] {
            const auto cpu = cpuMs(RUSAGE_CHILDREN);
            const auto start = Clock::now();
            const bool ok = soxi(fixture.wavCardFiles());
            soxiRunMs = msBetween(start, Clock::now());
            soxiCpuMs += cpuMs(RUSAGE_CHILDREN) - cpu;
            return ok;
        };
        if (ratios.size() % 2 == 1 && !timeSoxi())
            return state.SkipWithError("soxi failed");
        Busy busy;
        const auto cpu = cpuMs(RUSAGE_SELF);
        const auto start = Clock::now();
        if (!run.scan(fixture.wavCard(), fixture.recordings(), busy))
            return state.SkipWithError(("listed " + std::to_string(run.listedSize()) + " recordings").c_str());
        ms = msBetween(start, run.listedAt());
        scanCpuMs += cpuMs(RUSAGE_SELF) - cpu;
        if (ratios.size() % 2 == 0 && !timeSoxi())
            return state.SkipWithError("soxi failed");
        scanMs += ms;
        soxiMs += soxiRunMs;
        ratios.push_back(ms / soxiRunMs);
        state.SetIterationTime(ms / 1e3);
    }
    std::sort(ratios.begin(), ratios.end());
    const auto scans = static_cast<double>(state.iterations());
    state.counters["recordings"] = run.listedSize();
    state.counters["scan_ms"] = scanMs / scans;
    state.counters["soxi_ms"] = soxiMs / scans;
    state.counters["ratio"] = scanMs / soxiMs;
    state.counters["ratio_median"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["cpu_ratio"] = scanCpuMs / soxiCpuMs;
}

void BM_SoxiDurations(benchmark::State& state)
{
    auto& fixture = Fixture::get(static_cast<int>(state.range(0)));
    if (!fixture.ready())
        return state.SkipWithError("the recordings could not be made");
    for (auto _ : state)
    {
        const auto start = Clock::now();
        if (!soxi(fixture.wavFiles()))
            return state.SkipWithError("soxi failed");
        state.SetIterationTime(msBetween(start, Clock::now()) / 1e3);
    }
    state.counters["files"] = static_cast<double>(fixture.wavFiles().size());
}

// Size by size, so that only one size's folders exist at a time.
const bool registered = [] {
    for (const int size : sizes)
    {
        for (const int named : { 0, 1 })
            benchmark::RegisterBenchmark("BM_ScanDeviceFolder", BM_ScanDeviceFolder)
                ->Args({ size, named })
                ->ArgNames({ "recordings", "named" })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(5);
        benchmark::RegisterBenchmark("BM_ScanWavFolder", BM_ScanWavFolder)
            ->Arg(size)
            ->ArgName("recordings")
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(15);
        benchmark::RegisterBenchmark("BM_SoxiDurations", BM_SoxiDurations)
            ->Arg(size)
            ->ArgName("recordings")
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
