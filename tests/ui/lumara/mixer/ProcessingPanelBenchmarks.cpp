// The processing panel following the selected source: 100 switches an
// iteration between two sources (each an unchain and a chain of the eight
// blocks and the panel's refresh), with a meter tick between switches as the
// processing view's timer gives it; beside it as many plain connections made
// and dropped:
//   ProcessingPanelSourceSwitch   ms a switch, heap growth over the run
//   PlainConnections              the switch's 110 connections made and dropped
// Goal: under 2 ms a switch, no heap growth, the console's slot counts at
// their baseline at the end (slots_left 0).
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='ProcessingPanel|PlainConnections'  (one line)
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/ZarnexProcessingPanel.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <malloc.h>

namespace {

using lumara_ui_test::BenchSession;

constexpr int switchesPerIteration = 100;
// Each switch: 50 record links both ways are dropped and made again, and
// the ten flag connections of the new source.
constexpr int connectionsPerSwitch = 110;

double heapInUse()
{
    return double(mallinfo2().uordblks);
}

// Runs run once per iteration, timed; the mean ms of one switch.
template <typename Run>
double msPerSwitch(benchmark::State& state, Run&& run)
{
    double ms = 0.0;
    std::int64_t n = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        n += switchesPerIteration;
    }
    return n > 0 ? ms / double(n) : 0.0;
}

void ProcessingPanelSourceSwitch(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<LumaraEnums::AudioSourceType> source { LumaraEnums::AudioSourceType(0) };
    Property_Base<bool> keepOpen { false };
    LumaraDialogues dialogues;
    auto& info = GetLumaraInfo(fixture.get(), fixture.uid);
    const auto baseline = everyPropertySlotCount(info);
    auto& meters = fixture.get().GetLumaraMetersClient(fixture.uid);
    double growth = 0.0, perSwitch = 0.0;
    {
        ZarnexProcessingPanel panel(fixture.get(), target, source, keepOpen, dialogues);
        panel.setSize(609, 342);
        info.audioSources[1].channelProcessing.dsp.advanced.set(true);
        target.set(fixture.uid);
        panel.shown.set(true);
        int round = 0;
        const auto run = [&] {
            for (int i = 0; i < switchesPerIteration; ++i, ++round)
            {
                source.set(LumaraEnums::AudioSourceType(round % 2));
                auto& levels = meters.channelLevels[std::size_t(LumaraOscMetersClient::inputTable)][std::size_t(round % 2)];
                for (int v = 0; v < 4; ++v)
                    levels[std::size_t(v)] = float((round * 7 + v) % 100) / 100.0f;
                panel.tick(levels[0].load());
            }
        };
        run(); // warmed up: every property's slot storage has grown once
        const double before = heapInUse();
        perSwitch = msPerSwitch(state, run);
        growth = heapInUse() - before;
        panel.shown.set(false);
    }
    state.counters["ms_per_switch"] = perSwitch;
    state.counters["heap_growth_bytes"] = growth;
    state.counters["slots_left"] = everyPropertySlotCount(info) == baseline ? 0.0 : 1.0;
    state.SetItemsProcessed(state.iterations() * switchesPerIteration);
}

void PlainConnections(benchmark::State& state)
{
    std::vector<Property_Base<float>> properties(50);
    std::vector<sigslot::scoped_connection> made;
    made.reserve(connectionsPerSwitch);
    const auto run = [&] {
        for (int i = 0; i < switchesPerIteration; ++i)
        {
            made.clear();
            for (int c = 0; c < connectionsPerSwitch; ++c)
                made.push_back(properties[std::size_t(c % 50)].changed.connect([](float) {}));
        }
        made.clear();
    };
    run();
    const double before = heapInUse();
    state.counters["ms_per_switch"] = msPerSwitch(state, run);
    state.counters["heap_growth_bytes"] = heapInUse() - before;
    state.SetItemsProcessed(state.iterations() * switchesPerIteration);
}

} // namespace

BENCHMARK(ProcessingPanelSourceSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainConnections)->Unit(benchmark::kMillisecond);
