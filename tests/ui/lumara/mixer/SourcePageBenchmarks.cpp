// The source settings page: switching the shown source (every link of the
// old source and its eight processing blocks dropped, the new one's made)
// while the meters stream, beside making and dropping as many plain
// connections; and a strip's gear to the page's first paint, beside a bare
// component with as many children:
//   SourcePageSwitches          one switch; heap growth over the run and the
//                               model's slots left beyond the unbound baseline
//                               (goal: < 2 ms, no growth, 0 slots left)
//   SourcePagePlainConnections  as many connections made and dropped as one
//                               switch makes
//   GearToFirstPaint            the gear's click to the overlay painted once
//   BareChildrenPaint           a bare component with as many children made
//                               and painted once
//   HeapAfterManySwitches       heap in use after 100, 1000 and 5000 switches
// Built with -DORVANE_BENCHMARKS=ON (Release), run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='SourcePage|GearTo|BareChildren|HeapAfter'  (one line)
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "tests/ui/lumara/ModelSlots.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/mixer/LumaraAudioProcessingOverlay.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

namespace {

using lumara_ui_test::BenchSession;
using Source = LumaraEnums::AudioSourceType;

using lumara_ui_test::modelSlots;

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void paintInto(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
}

int countChildren(juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + countChildren(*child);
    return n;
}

// The sources switched through: combo, wireless, HDMI, hosted USB, Bluetooth.
constexpr int cycle[] = { 0, 3, 14, 23, 19, 2, 26 };

struct Page
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<Source> source { Source(33) };
    Property_Base<bool> keepOpen { false };
    LumaraDialogues dialogues;
    LumaraLookAndFeel look;
    std::unique_ptr<LumaraAudioProcessingComponent::SourcePanel> panel;

    Page()
    {
        target.set(fixture.uid);
        model().audioSources[23].usbPid.set(26);
        panel = std::make_unique<LumaraAudioProcessingComponent::SourcePanel>(fixture.get(), target, source, keepOpen,
                                                                              dialogues);
        panel->setLookAndFeel(&look);
        panel->setSize(859, 342);
        panel->active.set(true);
    }
    ~Page()
    {
        panel->setLookAndFeel(nullptr);
        panel.reset();
    }
    LumaraInfo& model() { return GetLumaraInfo(fixture.get(), fixture.uid); }
    // A meter frame of the console, then the view's tick.
    void stream(int round)
    {
        auto& meters = fixture.get().GetLumaraMetersClient(fixture.uid);
        const int s = int(source.get());
        for (int v = 0; v < 4; ++v)
            meters.channelLevels[0][std::size_t(s)][std::size_t(v)] = float((round * 7 + v) % 100) / 100.0f;
        const auto& l = meters.channelLevels[0][std::size_t(s)];
        panel->tick({ l[0].load(), l[2].load() }, { l[1].load(), l[3].load() });
    }
};

// Slots one bound source adds over the unbound page, on average over the cycle.
std::size_t connectionsPerSwitch(Page& page)
{
    page.source.set(Source(33));
    const auto baseline = modelSlots(page.model());
    std::size_t total = 0;
    for (int s : cycle)
    {
        page.source.set(Source(s));
        total += modelSlots(page.model()) - baseline;
    }
    page.source.set(Source(33));
    return total / std::size(cycle);
}

void SourcePageSwitches(benchmark::State& state)
{
    Page page;
    page.source.set(Source(33));
    const auto baseline = modelSlots(page.model());
    // One round first, so that what grows once (caches, pools) is in place.
    for (int s : cycle)
        page.source.set(Source(s));
    page.source.set(Source(33));
    const auto heapBefore = heapInUse();
    int round = 0;
    lumara_ui_test::timeSteps(state, 100, [&](int i) {
        page.source.set(Source(cycle[std::size_t(i) % std::size(cycle)]));
        page.stream(++round);
    });
    page.source.set(Source(33));
    state.counters["heap_growth_bytes"] = double(heapInUse()) - double(heapBefore);
    // A second hundred: what the first left grows no further.
    const auto heapBetween = heapInUse();
    for (int i = 0; i < 100; ++i)
    {
        page.source.set(Source(cycle[std::size_t(i) % std::size(cycle)]));
        page.stream(++round);
    }
    page.source.set(Source(33));
    state.counters["heap_growth_2nd_bytes"] = double(heapInUse()) - double(heapBetween);
    state.counters["slots_left"] = double(modelSlots(page.model())) - double(baseline);
    state.counters["connections"] = double(connectionsPerSwitch(page));
}

void SourcePagePlainConnections(benchmark::State& state)
{
    Page page;
    const auto count = connectionsPerSwitch(page);
    std::vector<Property_Base<int>> properties(count);
    std::vector<sigslot::scoped_connection> links;
    links.reserve(count);
    int sum = 0;
    lumara_ui_test::timeSteps(state, 100, [&](int) {
        links.clear();
        for (auto& p : properties)
            links.push_back(p.changed.connect([&sum](int v) { sum += v; }));
    });
    links.clear();
    benchmark::DoNotOptimize(sum);
    state.counters["connections"] = double(count);
}

void GearToFirstPaint(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    LumaraLookAndFeel look;
    MixerPanel panel(fixture.get(), target, dialogues);
    panel.setLookAndFeel(&look);
    panel.setSize(1145, 518);
    auto& info = GetLumaraInfo(fixture.get(), fixture.uid);
    info.audioSources[0].position.set(0);
    info.audioSources[0].enabled.set(true);
    target.set(fixture.uid);
    panel.built.set(true);
    auto& overlay = *panel.processingOverlay;
    lumara_ui_test::timeSteps(state, 30, [&](int) {
        panel.strips[0]->sourceClicked();
        paintInto(overlay);
        overlay.closeRequested();
    });
    state.counters["children"] = double(countChildren(overlay));
    panel.setLookAndFeel(nullptr);
}

void BareChildrenPaint(benchmark::State& state)
{
    // As many children as the open overlay holds, counted once.
    int children = 0;
    {
        BenchSession fixture;
        Property_Base<BaseSessionInfo::UID> target;
        LumaraDialogues dialogues;
        MixerPanel panel(fixture.get(), target, dialogues);
        children = countChildren(*panel.processingOverlay);
    }
    lumara_ui_test::timeSteps(state, 30, [&](int) {
        juce::Component bare;
        bare.setSize(859, 431);
        std::vector<std::unique_ptr<juce::Component>> owned;
        for (int i = 0; i < children; ++i)
        {
            owned.push_back(std::make_unique<juce::Component>());
            owned.back()->setBounds(i % 40 * 20, i / 40 * 20, 18, 18);
            bare.addAndMakeVisible(*owned.back());
        }
        paintInto(bare);
    });
    state.counters["children"] = double(children);
}

} // namespace

BENCHMARK(SourcePageSwitches)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SourcePagePlainConnections)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(GearToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareChildrenPaint)->Unit(benchmark::kMillisecond)->Iterations(1);
namespace {

// Heap in use after count switches through the cycle beside before them:
// allocator caches move it by a few kilobytes; a leak would grow with count.
void HeapAfterManySwitches(benchmark::State& state)
{
    Page page;
    for (int s : cycle)
        page.source.set(Source(s));
    page.source.set(Source(33));
    const auto before = heapInUse();
    for (auto _ : state)
        for (int i = 0; i < int(state.range(0)); ++i)
            page.source.set(Source(cycle[std::size_t(i) % std::size(cycle)]));
    page.source.set(Source(33));
    state.counters["growth_bytes"] = double(heapInUse()) - double(before);
}

} // namespace

BENCHMARK(HeapAfterManySwitches)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
