// The flagship pad bank panel on screen while the simulated console sends its
// whole tree of 64 pads again (a full sync): tile rebuilds per sync and the
// time from the send to the window's last paint (median of 20), beside a
// bare component painting eight tiles from the same pads. Both in one run.
// Not run by ctest.
#include "tests/session/PadConsoleFixture.h"

#include "sync/records/ConsoleRecords.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/console/device/NamedPadsTree.h"
#include "ui/console/device/PadBankPanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace SyncIds;
using Steady = std::chrono::steady_clock;
using Pad = MxSyncTypes::Pad;

// 64 named sound pads in eight banks, bank 0 shown.
juce::ValueTree sixtyFourPads()
{
    std::vector<int> all(64);
    std::iota(all.begin(), all.end(), 0);
    return pad_bank_test::namedPadsTree(5, all, [](int) { return 1; });
}

// The window holding the subject; every paint of it is timed.
struct OnScreen final : juce::Component
{
    explicit OnScreen(juce::Component& subject)
    {
        setOpaque(true);
        setBounds(100, 100, 284, 600);
        addAndMakeVisible(subject);
        subject.setBounds(getLocalBounds());
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~OnScreen() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override
    {
        ++paints;
        lastPaint = Steady::now();
        g.fillAll(juce::Colour(0xFF131313));
    }
    int paints = 0;
    Steady::time_point lastPaint;
};

// A plugged console with the pad models over the session's sync client.
struct PadSyncBench final : pad_test::PadConsoleFixture
{
    PadSyncBench() : PadConsoleFixture(sixtyFourPads())
    {
        plugConsole("MXS-B");
        if (device == nullptr)
            return;
        auto& client = session->GetSyncClient();
        pads = std::make_unique<MxSyncTypes::SoundPads>(client);
        bank = std::make_unique<SyncProperty<int>>(client, std::vector<juce::Identifier> { GUI }, selectedBank, 0);
        system = std::make_unique<MxSyncTypes::MiscSystem>(client);
        ready = until([&] { return pads->size() == 64; });
        currentDevice.set(uid);
    }
    ~PadSyncBench() override
    {
        system.reset();
        bank.reset();
        pads.reset();
    }
    void TestBody() override {}
    using PadConsoleFixture::formats;
    using PadConsoleFixture::session;

    // Pumps until nothing has been painted for 250 ms.
    void settle(const OnScreen& screen)
    {
        auto quietSince = Steady::now();
        int paints = screen.paints;
        while (Steady::now() - quietSince < std::chrono::milliseconds(250))
        {
            backend.flush();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (screen.paints != paints)
            {
                paints = screen.paints;
                quietSince = Steady::now();
            }
        }
    }

    // One full sync per iteration, timed from the send to the last paint it
    // caused; rebuilds() counts the subject's own rebuilds.
    void run(benchmark::State& state, OnScreen& screen, const std::function<int()>& rebuilds)
    {
        auto& client = session->GetSyncClient();
        settle(screen);
        std::vector<double> ms;
        int rebuilt = 0, paints = 0;
        for (auto _ : state)
        {
            const auto before = client.tree;
            const int rebuildsBefore = rebuilds(), paintsBefore = screen.paints;
            const auto sent = Steady::now();
            screen.lastPaint = sent;
            console->sendFullSync();
            if (!until([&] { return client.tree != before; }, 10000))
            {
                state.SkipWithError("the full sync did not arrive");
                return;
            }
            settle(screen);
            const double took = std::chrono::duration<double, std::milli>(screen.lastPaint - sent).count();
            state.SetIterationTime(took / 1000.0);
            ms.push_back(took);
            rebuilt += rebuilds() - rebuildsBefore;
            paints += screen.paints - paintsBefore;
        }
        std::sort(ms.begin(), ms.end());
        const double n = double(ms.size());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
        state.counters["rebuilds_per_sync"] = rebuilt / n;
        state.counters["paints_per_sync"] = paints / n;
    }

    bool ready = false;
    std::unique_ptr<MxSyncTypes::SoundPads> pads;
    std::unique_ptr<SyncProperty<int>> bank;
    std::unique_ptr<MxSyncTypes::MiscSystem> system;
    Property_Base<BaseSessionInfo::UID> currentDevice;
    Property_Base<int> selectedPad { 1 };
    Property_Base<bool> dropsEnabled { true };
    Property_Base<int> pendingPad { -1 };
    sigslot::signal<bool> clearShown, overlayShown;
    sigslot::signal<std::pair<int, juce::String>> dropped;
};

// The flagship's panel, its tile rebuilds counted.
struct CountedPanel final : PadBankPanelPlain
{
    using PadBankPanelPlain::PadBankPanelPlain;
    void Update() override
    {
        ++rebuilds;
        PadBankPanelPlain::Update();
    }
    int rebuilds = 0;
};

void BM_PadBankPanelFullSync(benchmark::State& state)
{
    PadSyncBench bench;
    if (!bench.ready)
    {
        state.SkipWithError("the console's pads did not arrive");
        return;
    }
    CountedPanel panel(*bench.pads, bench.selectedPad, bench.clearShown, *bench.bank, *bench.session,
                       bench.currentDevice, bench.formats, bench.dropped, bench.dropsEnabled, bench.pendingPad,
                       *bench.system, bench.overlayShown, 64, 8, 8);
    OnScreen screen(panel);
    bench.run(state, screen, [&] { return panel.rebuilds; });
    state.counters["tiles"] = panel.tiles.size();
}
BENCHMARK(BM_PadBankPanelFullSync)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The anchor: bank 0's eight pads as filled boxes with their names, the
// records fetched again once the array has changed.
struct BareTiles final : juce::Component, SyncArray::Indexed<Pad>::Listener, juce::AsyncUpdater
{
    explicit BareTiles(MxSyncTypes::SoundPads& p) : pads(p)
    {
        pads.addListener(this);
        handleAsyncUpdate();
    }
    ~BareTiles() override
    {
        cancelPendingUpdate();
        pads.removeListener(this);
    }
    void changed(SyncArray::Indexed<Pad>*) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override
    {
        ++rebuilds;
        for (int k = 0; k < 8; ++k)
            shown[size_t(k)] = pads.GetPad(k);
        repaint();
    }
    void paint(juce::Graphics& g) override
    {
        for (int k = 0; k < 8; ++k)
        {
            const juce::Rectangle<int> box(31 + (k / 4) * 118, 124 + (k % 4) * 117, 104, 103);
            const auto& pad = shown[size_t(k)];
            g.setColour(pad != nullptr ? padColour(pad->padColourIndex.Get()) : juce::Colour(0xFF414141));
            g.fillRoundedRectangle(box.toFloat(), 4.0f);
            if (pad != nullptr)
            {
                g.setColour(juce::Colours::white);
                g.drawFittedText(pad->padName.Get(), box.reduced(10), juce::Justification::centredBottom, 2);
            }
        }
    }
    MxSyncTypes::SoundPads& pads;
    std::array<std::shared_ptr<Pad>, 8> shown;
    int rebuilds = 0;
};

void BM_BareTilesFullSync(benchmark::State& state)
{
    PadSyncBench bench;
    if (!bench.ready)
    {
        state.SkipWithError("the console's pads did not arrive");
        return;
    }
    BareTiles tiles(*bench.pads);
    OnScreen screen(tiles);
    bench.run(state, screen, [&] { return tiles.rebuilds; });
}
BENCHMARK(BM_BareTilesFullSync)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
