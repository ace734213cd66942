// The preview's receiver decoding 300 frames of a 1920 x 1080, 30 fps stream
// from GStreamer's RTSP server, beside ffmpeg decoding the same 300 frames
// into its null muxer (ffmpeg -rtsp_transport tcp -i <url> -frames:v 300
// -f null -): the process CPU time each takes (cpu_s) and the wall time.
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox (port 5540 on
// 127.0.0.1 is taken):
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Preview|FfmpegNull'  (one line)
#include "common/Clock.h"
#include "tests/ui/lumara/scenebuilder/PreviewBenchStream.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>


namespace {

constexpr int frames = 300;

// One server for both, serving a 12 s clip made once.
testing_support::RtspTestServer* server()
{
    static auto* made = preview_bench::makeHdStreamServer("127.0.0.1", 12);
    return made;
}

void PreviewReceiver300Frames(benchmark::State& state)
{
    if (server() == nullptr)
        return state.SkipWithError("the RTSP server or its clip could not be made");
    double cpu = 0.0;
    for (auto _ : state)
    {
        RTSPComponent::StreamingThread thread(systemClock());
        const double before = preview_bench::cpuSeconds(RUSAGE_SELF);
        thread.startFor("127.0.0.1");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (thread.framesDecoded < frames && thread.isThreadRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool done = thread.framesDecoded >= frames;
        thread.stop();
        cpu += preview_bench::cpuSeconds(RUSAGE_SELF) - before;
        if (!done)
            return state.SkipWithError("fewer than 300 frames decoded");
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

void FfmpegNull300Frames(benchmark::State& state)
{
    if (server() == nullptr)
        return state.SkipWithError("the RTSP server or its clip could not be made");
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double before = preview_bench::cpuSeconds(RUSAGE_CHILDREN);
        const auto status = testing_support::runToEnd({ "/usr/bin/ffmpeg", "-v", "error", "-rtsp_transport", "tcp",
                                                        "-i", server()->url(), "-frames:v", "300", "-f", "null", "-" },
                                                      testing_support::boundedWaitMs(60000));
        cpu += preview_bench::cpuSeconds(RUSAGE_CHILDREN) - before;
        if (status != std::optional<int>(0))
            return state.SkipWithError("ffmpeg failed");
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
}

} // namespace

BENCHMARK(PreviewReceiver300Frames)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FfmpegNull300Frames)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
