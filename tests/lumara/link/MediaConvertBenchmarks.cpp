// A 10-minute stereo MP3 converted to the console's 48 kHz 24-bit WAV: the
// upload's own conversion beside FFmpeg's (ffmpeg -i x.mp3 -ar 48000 -c:a
// pcm_s24le x.wav, timed as a whole process run), side by side in one run
// of sftp_benchmarks; the goal is at most 1.5 times FFmpeg's time:
//   TMPDIR=/dev/shm unshare -n -- scripts/sandbox build/<dir>/tests/lumara/sftp_benchmarks
//       --benchmark_filter=Convert
#include "lumara/link/LumaraSFTPClient.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

struct Mp3Fixture
{
    testing_support::TempFolder temp;
    std::string mp3 = temp.file("ten-minutes.mp3");
    bool made = false;

    Mp3Fixture()
    {
        const auto wav = temp.file("ten-minutes.wav");
        made = testing_support::runToEnd({ "/usr/bin/sox", "-V1", "-n", "-r", "44100", "-b", "16", "-c", "2", wav,
                                           "synth", "600", "pinknoise", "vol", "0.3" },
                                         testing_support::boundedWaitMs(300000))
                   == 0
               && testing_support::runToEnd({ "/usr/bin/lame", "--quiet", wav, mp3 },
                                            testing_support::boundedWaitMs(300000))
                      == 0;
        juce::File(juce::String(wav)).deleteFile();
    }
};

Mp3Fixture& fixture()
{
    static Mp3Fixture f;
    return f;
}

void BM_ConvertOurs(benchmark::State& state)
{
    auto& f = fixture();
    if (!f.made)
    {
        state.SkipWithError("sox and lame made no MP3");
        return;
    }
    const juce::File out(juce::String(f.temp.file("ours.wav")));
    for (auto _ : state)
    {
        out.deleteFile();
        const auto start = std::chrono::steady_clock::now();
        const auto why = LumaraSFTPClient::ConvertToWav(juce::File(juce::String(f.mp3)), out, {}, {});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (why.isNotEmpty())
            state.SkipWithError(why.toRawUTF8());
    }
}
BENCHMARK(BM_ConvertOurs)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ConvertFfmpeg(benchmark::State& state)
{
    auto& f = fixture();
    if (!f.made)
    {
        state.SkipWithError("sox and lame made no MP3");
        return;
    }
    const auto out = f.temp.file("ffmpeg.wav");
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto rc = testing_support::runToEnd({ "/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i",
                                                    f.mp3, "-ar", "48000", "-c:a", "pcm_s24le", out },
                                                  testing_support::boundedWaitMs(300000));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (rc != 0)
            state.SkipWithError("ffmpeg failed");
    }
}
BENCHMARK(BM_ConvertFfmpeg)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
