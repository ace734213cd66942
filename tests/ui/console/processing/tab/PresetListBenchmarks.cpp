// The channel preset list with 20, 100 and 300 stored presets: one rebuild
// (what every change of the preset array runs: every row anew) to its first
// paint, and the heap the built list holds; beside a bare component painting
// as many label rows. Not run by ctest.
#include "ui/console/processing/tab/PresetSelector.h"

#include "sync/records/ChannelProcessingPreset.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/console/processing/tab/PresetTrees.h"
#include "tools/FakeConsole.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// The heap in use, in KiB (resident memory moves by whole pages and keeps
// what was freed).
double heapKiB()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

juce::ValueTree presetTree(int presets)
{
    auto tree = hidsim::FakeConsole::makeConsoleTree(3);
    processing_test::putPresets(
        tree, presets, [](int i, MxSyncEffects::ChannelProcessingPreset& p) { p.name = "Preset " + juce::String(i); });
    return tree;
}

// 20, 100 and 300 presets or rows, each built and painted once, three times.
void presetCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(20)
        ->Arg(100)
        ->Arg(300)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

// n label rows of the preset list's names in holder, at the list's places.
std::vector<std::unique_ptr<juce::Label>> labelRows(juce::Component& holder, int n)
{
    std::vector<std::unique_ptr<juce::Label>> rows;
    for (int i = 0; i < n; ++i)
    {
        rows.push_back(std::make_unique<juce::Label>(juce::String(), "Preset " + juce::String(i)));
        rows.back()->setBounds(7, 5 + 57 * i, 330, 53);
        holder.addAndMakeVisible(*rows.back());
    }
    return rows;
}

void BM_PresetListRebuildToFirstPaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    SyncMultiClient client;
    client.tree = presetTree(n);
    MxSyncTypes::FxPresets presets(client);
    sigslot::signal<bool> deletePopup, nameDone;
    sigslot::signal_st<PresetSelector::NameActions> namePopup;
    sigslot::signal<> deleteConfirmed;
    const double before = heapKiB();
    PresetSelector list(client, presets, deletePopup, nameDone, namePopup, deleteConfirmed);
    list.setSize(344, 57 * n + 10);
    state.counters["heap_kib"] = heapKiB() - before;
    for (auto _ : state)
    {
        list.Rebuild();
        auto image = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_PresetListRebuildToFirstPaint)->Apply(presetCounts);

void BM_BareLabelRowsToFirstPaint(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    {
        const double before = heapKiB();
        juce::Component holder;
        const auto rows = labelRows(holder, n);
        state.counters["heap_kib"] = heapKiB() - before;
    }
    for (auto _ : state)
    {
        juce::Component holder;
        holder.setSize(344, 57 * n + 10);
        const auto rows = labelRows(holder, n);
        auto image = holder.createComponentSnapshot(holder.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_BareLabelRowsToFirstPaint)->Apply(presetCounts);

} // namespace
