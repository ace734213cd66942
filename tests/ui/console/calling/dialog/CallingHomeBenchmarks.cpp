// The calling dialog's home page (three slot tiles over nine channel
// records) on screen while the simulated console moves a channel's source
// on and off a calling slot every 10 ms for 10 s: message-thread CPU, the
// longest gap between ticks and the paints, beside a bare component
// repainting three tiles on the same changes. Both in one run. Not run by
// ctest.
#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"
#include "sync/records/CallingRecords.h"
#include "sync/records/ChannelRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/console/BenchMeasures.h"
#include "tests/ui/console/HidLinkedConsole.h"
#include "ui/console/calling/dialog/SIPConfigHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

enum class MXSUIMode : int;

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace SyncIds;
using console_bench::OnScreen;
using console_bench::threadCpuSeconds;

constexpr int pageWidth = 740, pageHeight = 333, channelCount = 9;

juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// Slots 1 and 2 on channels 1 and 2, slot 3 on none; every slot idle.
juce::ValueTree benchTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    for (int c = 0; c < 10; ++c)
        child(t, CHANNEL, c).setProperty(channelInputSource, c == 1 ? 16 : c == 2 ? 17 : 0, nullptr);
    for (int s = 0; s < 19; ++s)
        child(t, INPUTSOURCE, s).setProperty(inputSipCallSlot, s >= 16 ? s - 16 : -1, nullptr);
    for (int s = 0; s < 3; ++s)
        child(t, SIPCALLSLOTS, s)
            .setProperty(sipCallSlotId, s, nullptr)
            .setProperty(sipSlotCallState, "Idle", nullptr)
            .setProperty(sipSlotCallAddress, "", nullptr)
            .setProperty(sipSlotCallQuality, 2, nullptr)
            .setProperty(sipSlotCallIsHost, false, nullptr);
    t.getChildWithName(SIPCALLING).setProperty(sipCallHostingToggleEnabled, true, nullptr);
    return t;
}

struct LinkedConsole : console_bench::HidLinkedConsole
{
    LinkedConsole() : HidLinkedConsole(benchTree()) { awaitQuiet(); }
};

// 10 s of 10 ms ticks; at each, the console puts channel 4 on slot 3's
// source or takes it off again, so slot 3 turns ready or unassigned.
void runSourceChanges(benchmark::State& state, LinkedConsole& linked, const std::function<int()>& paints)
{
    constexpr int ticks = 1000;
    auto* mm = juce::MessageManager::getInstance();
    auto channel = child(linked.console->tree(), CHANNEL, 4);
    for (auto _ : state)
    {
        const int paintsBefore = paints();
        const double cpuStart = threadCpuSeconds();
        const auto start = SteadyClock::now();
        auto last = start;
        double longestGapMs = 0.0;
        for (int n = 1; n <= ticks; ++n)
        {
            channel.setProperty(channelInputSource, n % 2 == 1 ? 18 : 0, nullptr);
            const auto due = start + std::chrono::milliseconds(10 * n);
            for (auto now = SteadyClock::now(); now < due; now = SteadyClock::now())
                mm->runDispatchLoopUntil(
                    std::max(1, int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())));
            const auto now = SteadyClock::now();
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        state.SetIterationTime(wall);
        state.counters["msg_cpu_pct"] = 100.0 * (threadCpuSeconds() - cpuStart) / wall;
        state.counters["longest_gap_ms"] = longestGapMs;
        state.counters["paints"] = paints() - paintsBefore;
    }
}

struct CountedHome final : SIPConfigHome
{
    using SIPConfigHome::SIPConfigHome;
    void paint(juce::Graphics& g) override
    {
        ++painted;
        SIPConfigHome::paint(g);
    }
    int painted = 0;
};

void BM_CallingHomeUnderSourceChanges(benchmark::State& state)
{
    LinkedConsole linked;
    MxSyncTypes::SIPCalling calling(linked.client);
    sigslot::signal<bool> show;
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
    Property_Base<ConfigTabType> configTab { ConfigTabType(0) };
    Property_Base<ConfigButtonType> configButton { ConfigButtonType(0) };
    Property_Base<SIPUtils::SIPNavigation> navigation { SIPUtils::SIPNavigation { SIPUtils::SIPConfigNav::Home } };
    Property_Base<int> selection { -1 };
    CountedHome home(linked.client, show, uiMode, configTab, configButton, navigation, selection, calling,
                     linked.clock);
    OnScreen screen(home, pageWidth, pageHeight);
    linked.awaitQuiet();
    runSourceChanges(state, linked, [&] { return home.painted; });
}
BENCHMARK(BM_CallingHomeUnderSourceChanges)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The anchor: a bare component over the same nine channel records,
// repainting the three slot tiles whenever a channel's source changes.
struct BareTiles final : juce::Component, SyncPropertyBase<InputSourceType>::Listener
{
    explicit BareTiles(SyncMultiClient& client)
    {
        for (int c = 0; c < channelCount; ++c)
        {
            channels.push_back(std::make_unique<MxSyncTypes::Channel>(client, c));
            channels.back()->channelInputSource.AddListener(this);
        }
    }
    ~BareTiles() override
    {
        for (auto& channel : channels)
            channel->channelInputSource.RemoveListener(this);
    }
    void OnChanged(SyncPropertyBase<InputSourceType>&) override
    {
        for (int k = 0; k < 3; ++k)
            repaint(tile(k));
    }
    juce::Rectangle<int> tile(int k) const { return { 12 + k * 246, 6, 221, 250 }; }
    void paint(juce::Graphics& g) override
    {
        ++painted;
        g.setColour(juce::Colour(0xFF5E5E5E));
        for (int k = 0; k < 3; ++k)
            g.fillRect(tile(k));
    }
    std::vector<std::unique_ptr<MxSyncTypes::Channel>> channels;
    int painted = 0;
};

void BM_BareTilesUnderSourceChanges(benchmark::State& state)
{
    LinkedConsole linked;
    BareTiles tiles(linked.client);
    OnScreen screen(tiles, pageWidth, pageHeight);
    linked.awaitQuiet();
    runSourceChanges(state, linked, [&] { return tiles.painted; });
}
BENCHMARK(BM_BareTilesUnderSourceChanges)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
