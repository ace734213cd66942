// The Scene Builder open on the virtual display (Mesa's llvmpipe): frames
// its OpenGL context draws a second and the process's CPU time a second,
// idle and while a 1920 x 1080, 30 fps stream from GStreamer's RTSP server
// plays, beside a bare juce::OpenGLContext clearing a component of the same
// size, repainting continuously. Built with -DORVANE_BENCHMARKS=ON, run in
// the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Window|BareOpenGL'  (one line)
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/lumara/scenebuilder/PreviewBenchStream.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/scenebuilder/LumaraSceneBuilderComponent.h"
#include "ui/lumara/scenebuilder/RTSPComponent.h"
#include "ui/lumara/scenebuilder/VideoPanel.h"

#include <juce_opengl/juce_opengl.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <functional>


namespace {

constexpr int seconds = 5;

testing_support::RtspTestServer* server()
{
    static auto* made = preview_bench::makeHdStreamServer("127.0.0.2", 60);
    return made;
}

// frames() counted over the run, with the CPU the process spent, per second.
void measure(benchmark::State& state, const std::function<std::int64_t()>& frames)
{
    double fps = 0.0, cpu = 0.0;
    for (auto _ : state)
    {
        const auto f0 = frames();
        const double c0 = preview_bench::cpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        testing_support::pumpFor(seconds * 1000);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        fps += double(frames() - f0) / wall;
        cpu += (preview_bench::cpuSeconds() - c0) / wall;
    }
    state.counters["fps"] = fps / double(state.iterations());
    state.counters["cpu_per_s"] = cpu / double(state.iterations());
}

void SceneBuilderWindow(benchmark::State& state, bool streaming)
{
    if (streaming && server() == nullptr)
        return state.SkipWithError("the RTSP server or its clip could not be made");
    lumara_ui_test::BenchSession session;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<juce::String> mediaPath, busy;
    Property_Base<bool> showOpen { false };
    LumaraSceneBuilderComponent builder(session.get(), target, mediaPath, showOpen, busy);
    if (testing_support::showOnDesktop(builder, { 0, 0 }) == nullptr)
        return state.SkipWithError("the Scene Builder never showed");
    auto& thread = *builder.preview().previewSurface->streamingThread;
    if (streaming)
    {
        // Straight to the server: the bench session has no discovery.
        thread.startFor("127.0.0.2");
        if (!testing_support::pumpUntil([&] { return thread.framesDecoded > 30; }, 20000))
            return state.SkipWithError("no picture from the server");
    }
    testing_support::pumpFor(500);
    measure(state, [&] { return builder.previewFramesRendered(); });
    thread.stop();
}

void SceneBuilderWindowIdle(benchmark::State& state)
{
    SceneBuilderWindow(state, false);
}

void SceneBuilderWindowStreaming(benchmark::State& state)
{
    SceneBuilderWindow(state, true);
}

class Clearing final : public juce::Component, private juce::OpenGLRenderer
{
public:
    Clearing()
    {
        setOpaque(true);
        context.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
        context.setComponentPaintingEnabled(false);
        context.setRenderer(this);
        context.attachTo(*this);
        context.setContinuousRepainting(true);
        setSize(LumaraSceneBuilderComponent::defaultWidth, LumaraSceneBuilderComponent::defaultHeight);
    }
    ~Clearing() override { context.detach(); }

    std::atomic<std::int64_t> frames { 0 };

private:
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override
    {
        using namespace juce::gl;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ++frames;
    }
    void openGLContextClosing() override {}

    juce::OpenGLContext context;
};

void BareOpenGLContextClearing(benchmark::State& state)
{
    Clearing bare;
    if (testing_support::showOnDesktop(bare, { 0, 0 }) == nullptr)
        return state.SkipWithError("the window never showed");
    testing_support::pumpFor(500);
    measure(state, [&] { return bare.frames.load(); });
}

} // namespace

BENCHMARK(SceneBuilderWindowIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SceneBuilderWindowStreaming)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareOpenGLContextClearing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
