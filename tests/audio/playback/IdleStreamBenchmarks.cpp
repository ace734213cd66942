// How often an idle player's background thread wakes: with no file open the
// stream should cost that thread nothing beyond the framework's own loop.
#include "audio/playback/FileInputAudioStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Voluntary context switches of the thread named name: one per wait it
// returns from, so one per wake-up.
long wakeupsOf(const std::string& name)
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (!std::getline(comm, line) || line != name)
            continue;
        std::ifstream status(task.path() / "status");
        for (std::string row; std::getline(status, row);)
            if (row.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(row.substr(row.find(':') + 1));
    }
    return -1;
}

void BM_IdleBackgroundThreadWakeups(benchmark::State& state)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::TimeSliceThread thread("Idle Stream");
    thread.startThread();
    const bool withStream = state.range(0) != 0;
    std::unique_ptr<FileInputAudioStream> stream;
    if (withStream)
        stream = std::make_unique<FileInputAudioStream>(thread, formats, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double perSecond = 0;
    for (auto _ : state)
    {
        const auto before = wakeupsOf("Idle Stream");
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        perSecond = double(wakeupsOf("Idle Stream") - before) / seconds;
    }
    state.counters["wakeups_per_s"] = perSecond;
    stream.reset();
    thread.stopThread(2000);
}
// 0: the framework's thread alone; 1: with an idle stream on it.
BENCHMARK(BM_IdleBackgroundThreadWakeups)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
