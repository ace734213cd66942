// A strip's fader dragged through the mixer view's peer at 60 events a
// second, the view bound to the fake video console "Stage" at 127.0.0.2:
// from each drag event handed to the peer to the fake's reading of the level
// message it caused ("/submix/stream/1/level"). One iteration drags the
// fader up and down its length, 3 pixels an event; events that leave the
// level as it was (nothing is sent) are not counted.
//   MixerFaderDrag   median_ms, p95_ms, events (goal: p95 under 20 ms)
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter=MixerFader  (one line)
#include "lumara/model/LumaraInfo.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// The rig outside a test: "Stage" on line.
struct FaderRig final : lumara_ui_test::LumaraConsoleRig
{
    void TestBody() override {}
    using LumaraConsoleRig::bind;
    using LumaraConsoleRig::model;
    using LumaraConsoleRig::osc;
    using LumaraConsoleRig::sent;
    using LumaraConsoleRig::session;
    using LumaraConsoleRig::target;
    using LumaraConsoleRig::TearDown;

    bool ready()
    {
        SetUp();
        return record != nullptr && record->lumaraOnline.get();
    }
};

// Dispatches in 1 ms slices until condition() holds or the deadline passes.
bool dispatchUntil(const std::function<bool()>& condition, Steady::time_point deadline)
{
    auto* mm = juce::MessageManager::getInstance();
    while (!condition())
    {
        if (Steady::now() >= deadline)
            return condition();
        mm->runDispatchLoopUntil(1);
    }
    return true;
}

void MixerFaderDrag(benchmark::State& state)
{
    FaderRig rig;
    if (!rig.ready())
    {
        state.SkipWithError("the fake console did not come on line");
        return;
    }
    LumaraDialogues dialogues;
    {
        MixerPanel panel(*rig.session, rig.target, dialogues);
        panel.setSize(1145, 518);
        auto& source = rig.model().audioSources[0];
        source.position.set(0);
        source.enabled.set(true);
        rig.bind();
        panel.built.set(true);
        auto* peer = testing_support::showOnDesktop(panel, { 40, 40 });
        auto& strip = *panel.strips[0];
        auto& fader = strip.levelSlider;
        if (peer == nullptr || !strip.isShowing())
        {
            state.SkipWithError("the strip did not show");
            return;
        }
        const auto at = [&](int y) { return panel.getLocalPoint(&fader, juce::Point<int>(8, y)).toFloat(); };
        const std::string address = "/submix/stream/1/level";
        const auto period = std::chrono::microseconds(1000000 / 60);

        std::vector<double> ms;
        int lost = 0;
        for (auto _ : state)
        {
            int y = fader.getHeight() - 10;
            testing_support::sendMouse(*peer, at(y), 0);
            testing_support::sendMouse(*peer, at(y), juce::ModifierKeys::leftButtonModifier);
            testing_support::pumpFor(100);
            std::vector<int> path;
            for (int p = y - 3; p >= 10; p -= 3)
                path.push_back(p);
            for (int p = 13; p <= y; p += 3)
                path.push_back(p);
            auto next = Steady::now();
            for (int p : path)
            {
                dispatchUntil([] { return false; }, next);
                next += period;
                rig.osc.clearLog();
                const float before = source.mixes[0].level.get();
                const auto began = Steady::now();
                testing_support::sendMouse(*peer, at(p), juce::ModifierKeys::leftButtonModifier);
                if (source.mixes[0].level.get() == before)
                    continue;
                if (!dispatchUntil([&] { return !rig.sent(address).empty(); }, began + std::chrono::seconds(1)))
                {
                    ++lost;
                    continue;
                }
                ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - began).count());
            }
            testing_support::sendMouse(*peer, at(y), 0);
            testing_support::pumpFor(100);
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty())
        {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
            state.counters["max_ms"] = ms.back();
        }
        state.counters["events"] = double(ms.size());
        if (ms.empty() || lost > 0)
            state.SkipWithError("a level never reached the fake console");
        panel.removeFromDesktop();
        rig.target.set({});
    }
    rig.TearDown();
}

} // namespace

BENCHMARK(MixerFaderDrag)->Iterations(3)->Unit(benchmark::kMillisecond);
