// Copying a 10-minute 48 kHz 24-bit stereo WAV (pink noise from sox, 173 MB
// of samples): `sox src.wav copy.wav` beside our reader and writer, in one
// run. Ours writes a 24-bit Broadcast Wave with bext (a ten-hour time
// reference, description, originator, coding history), reading and writing
// float buffers of 4096 frames as the exporter does (Arg 0), and integer
// samples straight from reader to writer (Arg 1). sox is timed as a whole
// process run, ours from opening the source to closing the copy. Files live
// in a folder beside this program, on the build's disk.
//
// Built in a Release build with -DORVANE_TESTS=ON -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/audio/audio_benchmarks
#include "audio/formats/WavAudioFormat.h"

#include "tests/support/TestProcess.h"

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int frames = 600 * 48000;

class Files
{
public:
    static Files& get()
    {
        static Files files;
        return files;
    }
    ~Files()
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    bool ready() const { return made; }
    std::string source() const { return (root / "src.wav").string(); }
    std::string copy() const { return (root / "copy.wav").string(); }
    void removeCopy() const
    {
        std::error_code ignored;
        fs::remove(copy(), ignored);
    }

private:
    Files()
    {
        std::error_code ec;
        const auto here = fs::read_symlink("/proc/self/exe", ec).parent_path();
        std::string pattern = (here / "wav-bench-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr)
            return;
        root = pattern;
        made = testing_support::runToEnd({ "/usr/bin/sox", "-n", "-r", "48000", "-c", "2", "-b", "24", source(),
                                           "synth", "600", "pinknoise", "vol", "0.5" },
                                         testing_support::boundedWaitMs(300000))
               == 0;
    }

    fs::path root;
    bool made = false;
};

juce::StringPairArray broadcastWave()
{
    juce::StringPairArray m;
    m.set("bwav description", "Interview");
    m.set("bwav originator", "Mixara");
    m.set("bwav origination date", "2024-05-06");
    m.set("bwav origination time", "10:00:00");
    m.set("bwav time reference", juce::String(juce::int64(36000) * 48000));
    m.set("bwav coding history", "A=PCM,F=48000,W=24,M=stereo,T=Mixara\r\n");
    return m;
}

bool copyWithOurs(bool floatBuffers)
{
    const auto& files = Files::get();
    kelm::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(juce::File(files.source()).createInputStream().release(), true));
    auto stream = juce::File(files.copy()).createOutputStream();
    if (reader == nullptr || stream == nullptr || reader->lengthInSamples != frames)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), reader->sampleRate, reader->numChannels, 24, broadcastWave(), 0));
    if (writer == nullptr)
        return false;
    stream.release();
    if (!floatBuffers)
        return writer->writeFromAudioReader(*reader, 0, -1);
    juce::AudioBuffer<float> block(2, 4096);
    for (int at = 0; at < frames; at += block.getNumSamples())
    {
        const int n = std::min(block.getNumSamples(), frames - at);
        if (!reader->read(&block, 0, n, at, true, true) || !writer->writeFromAudioSampleBuffer(block, 0, n))
            return false;
    }
    return true;
}

void BM_WavCopyOurs(benchmark::State& state)
{
    if (!Files::get().ready())
        return state.SkipWithError("sox did not write the source");
    for (auto _ : state)
    {
        state.PauseTiming();
        Files::get().removeCopy();
        state.ResumeTiming();
        if (!copyWithOurs(state.range(0) == 0))
            return state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(frames) * 6);
}
BENCHMARK(BM_WavCopyOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WavCopySox(benchmark::State& state)
{
    if (!Files::get().ready())
        return state.SkipWithError("sox did not write the source");
    const auto& files = Files::get();
    for (auto _ : state)
    {
        files.removeCopy();
        const auto t0 = Clock::now();
        if (testing_support::runToEnd({ "/usr/bin/sox", files.source(), files.copy() },
                                      testing_support::boundedWaitMs(300000))
            != 0)
            return state.SkipWithError("sox failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(frames) * 6);
}
BENCHMARK(BM_WavCopySox)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

