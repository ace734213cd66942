// The scene inspector retitled and laid out again over 1,000 mode and
// selection changes as the console's reports set them, beside its layout
// alone, and its idle wake-ups shown with a scene inspected:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Inspector'  (one line)
// The counters are each step's median and 95th percentile in milliseconds;
// a frame is 16 ms.
#include "tests/support/IdleBenchmark.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/scenebuilder/ControlPanelMessages.h"

namespace {

using M = UIVideoModeType;

struct InspectorBench
{
    InspectorBench()
    {
        inspector.setLookAndFeel(&look);
        inspector.setSize(232, 544);
        target.set(fixture.uid);
        model().scenes[3].name.set("INTRO");
        e.mediaSceneWithIndex.mediaScene.file_path.set("/media/clip.mp4");
        e.overlaySceneWithIndex.overlay.source.set({ 3, 0, "/media/logo.png" });
    }
    ~InspectorBench() { inspector.setLookAndFeel(nullptr); }
    LumaraInfo& model() { return GetLumaraInfo(fixture.get(), fixture.uid); }

    // Step i: what a console report changes next, in a cycle through a
    // scene, an input, a media scene, an overlay, an empty scene and fade to
    // black, each with its selection.
    void step(int i)
    {
        auto& m = model();
        switch (i % 6)
        {
        case 0:
            m.selectedScene.set(3);
            e.sceneWithLayer.sceneIndex.set(3);
            e.uiVideoMode.set(M::SceneComposition);
            break;
        case 1:
            m.selectedScene.set(-64);
            e.videoSourceWithTransform.videoSource.type.set(i % 12 == 1 ? LumaraInfo::VideoSourceType::ndi1
                                                                        : LumaraInfo::VideoSourceType::hdmi2);
            e.uiVideoMode.set(M::InputKeying);
            break;
        case 2:
            m.selectedScene.set(-1063);
            e.mediaSceneWithIndex.index.set(2);
            e.uiVideoMode.set(M::MediaSceneEdit);
            break;
        case 3:
            m.selectedScene.set(-2059);
            e.overlaySceneWithIndex.index.set(6);
            e.uiVideoMode.set(M::OverlayEdit);
            break;
        case 4:
            m.selectedScene.set(5);
            e.sceneWithLayer.sceneIndex.set(5);
            e.uiVideoMode.set(M::EmptyScene);
            break;
        default:
            m.selectedScene.set(-1);
            e.mediaSceneWithIndex.index.set(-1);
            e.overlaySceneWithIndex.index.set(-1);
            e.uiVideoMode.set(M::FadeToBlack);
            break;
        }
    }

    lumara_ui_test::BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    SceneEditSelection e;
    Property_Base<bool> moveMode { false };
    PadDroppedSignal dropped;
    LumaraDialogues dialogues;
    LumaraLookAndFeel look;
    ControlPanel inspector { fixture.get(),   target,         e.sceneWithLayer, e.videoSourceWithTransform,
                             e.mediaSceneWithIndex, e.overlaySceneWithIndex, e.ndiSource, e.uiVideoMode,
                             moveMode,         e.inspect,      dropped,          dialogues };
};

void InspectorRetitledOnEachChange(benchmark::State& state)
{
    InspectorBench bench;
    lumara_ui_test::timeSteps(state, 1000, [&](int i) { bench.step(i); });
}

void InspectorResizedAlone(benchmark::State& state)
{
    InspectorBench bench;
    bench.step(0);
    lumara_ui_test::timeSteps(state, 1000, [&](int) { bench.inspector.resized(); });
}

void IdleInspectorShown(benchmark::State& state)
{
    InspectorBench bench;
    bench.step(0);
    testing_support::idleWith(state, bench.inspector, { 100, 100, 232, 544 },
                              [&] { return bench.fixture.clockTimers(); });
}

BENCHMARK(InspectorRetitledOnEachChange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InspectorResizedAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(IdleInspectorShown)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
