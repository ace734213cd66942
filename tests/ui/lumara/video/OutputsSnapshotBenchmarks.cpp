// The video page's outputs sub-page bound to a console of six cameras, drawn
// into a snapshot, beside a bare juce::Component holding four plain
// juce::ComboBoxes of the same choices at the same places, side by side in
// one run; each reports the median of 200 createComponentSnapshot calls:
//   OutputsPageSnapshot   four rows: tiles, icons, boxes in the popup look
//   BareFourComboBoxes    four combo boxes on a plain component
// Goal: the page at most three times the bare component.
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Outputs|FourCombo'  (one line)
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/lumara/video/LumaraVideoSubPages.h"
#include "ui/lumara/video/VideoOutputItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

using lumara_ui_test::BenchSession;

constexpr int snapshotWidth = 640, snapshotHeight = 560, snapshots = 200;

// The median of 200 snapshots of c, in seconds: the time reported.
double medianSnapshotSeconds(juce::Component& c)
{
    std::vector<double> times;
    for (int i = 0; i < snapshots; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f));
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + snapshots / 2, times.end());
    return times[size_t(snapshots / 2)];
}

// The bench session's console has no model number, which takes the
// six-camera layout.
void OutputsPageSnapshot(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraVideoPanel::OutputsPanel page(fixture.get(), target);
    page.setSize(snapshotWidth, snapshotHeight);
    target.set(fixture.uid);
    for (auto _ : state)
        state.SetIterationTime(medianSnapshotSeconds(page));
    state.counters["cameras"] = page.getRow(0).cameraCount.get();
}

void BareFourComboBoxes(benchmark::State& state)
{
    struct Bare final : juce::Component
    {
        std::array<juce::ComboBox, 4> boxes;
    };
    Bare bare;
    bare.setSize(snapshotWidth, snapshotHeight);
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraVideoPanel::OutputsPanel page(fixture.get(), target);
    page.setSize(snapshotWidth, snapshotHeight);
    target.set(fixture.uid);
    for (int i = 0; i < 4; ++i)
    {
        auto& from = page.getRow(i).getComboBox();
        auto& box = bare.boxes[size_t(i)];
        for (int k = 0; k < from.getNumItems(); ++k)
            box.addItem(from.getItemText(k), from.getItemId(k));
        box.setSelectedId(from.getSelectedId(), juce::dontSendNotification);
        box.setBounds(bare.getLocalArea(&page.getRow(i), from.getBounds()));
        bare.addAndMakeVisible(box);
    }
    for (auto _ : state)
        state.SetIterationTime(medianSnapshotSeconds(bare));
}

} // namespace

BENCHMARK(OutputsPageSnapshot)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BareFourComboBoxes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
