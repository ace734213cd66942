// Message-thread time of one typed value committed in the keying editor
// (Return in the chroma KEY GAIN field with ADVANCED on and update mode 3:
// the value stored, the whole binding rebuilt, every text shown afresh),
// beside one Property_Base<float>::set of a value a ParameterSlider is
// bound to. 200 commits an iteration; the median and 95th percentile of one
// are counters. Goal (a guess): a commit under 5 ms.
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Keying|BoundSlider'  (one line)
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/editors/KeyingPanel.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/ParameterSlider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using lumara_ui_test::timeSteps;

constexpr int commits = 200;

struct KeyingBenchSession final : session_test::SessionFixture
{
    KeyingBenchSession() { start(); }
    void TestBody() override {}
    Session& get() { return *session; }
};

void KeyingTypedValueCommit(benchmark::State& state)
{
    KeyingBenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    VideoSourceWithTransform selection;
    // No console: the panel reads the shared default model, in update mode 3.
    GetLumaraInfo(fixture.get(), target.get()).deviceSettings.updateMode.set(LumaraInfo::LmrUpdateMode::developer);
    KeyingPanel panel(fixture.get(), target, dialogues, selection);
    panel.setSize(300, 1400);
    selection.videoSource.key_mode.set(LumaraInfo::KeyModeType::chroma);
    selection.videoSource.key_advanced.set(true);
    panel.shown.set(true);
    auto& field = *panel.findRow(false, "KEY GAIN", KeyingRowKind::value)->editor;
    timeSteps(state, commits, [&](int i) {
        field.setText(i % 2 == 0 ? "12.5" : "13", false);
        panel.textEditorReturnKeyPressed(field);
    });
    GetLumaraInfo(fixture.get(), target.get()).deviceSettings.updateMode.set({});
}

void BoundSliderSet(benchmark::State& state)
{
    ParameterSlider slider("KEY GAIN", 400, false, 0.0f, 60.0f);
    slider.setSize(298, 42);
    timeSteps(state, commits, [&](int i) { slider.value.set(i % 2 == 0 ? 12.5f : 13.0f); });
}

BENCHMARK(KeyingTypedValueCommit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BoundSliderSet)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
