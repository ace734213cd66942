// The flagship's pad editor on screen with 64 pads and 64 pad effect nodes
// in the simulated console's tree: a tile clicked through the window's peer
// (a sound pad and a MIDI pad by turns) to the last paint of the rebound
// page (type tabs, the pages, the bank panel), median of 50, beside a bare
// component painting the same tabs and tiles without rebinding. Both in one
// run, on the program's session over the virtual HID backend. Not run by ctest.
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/console/device/DevicePageInputs.h"
#include "tests/ui/console/device/NamedPadsTree.h"

#include "sync/devices/SyncTreeDevice.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"
#include "ui/console/device/CustomizePadsPage.h"
#include "ui/console/device/MXSSettings.h"
#include "ui/console/device/PadBankPanel.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
// With 50 samples medianOf() returns the one at index 25, the 26th smallest.
constexpr int runs = 50;

// 64 pads in eight banks (sound, then MIDI, by turns) and one pad effect
// node each.
juce::ValueTree padsAndEffects()
{
    using namespace SyncIds;
    std::vector<int> all(64);
    std::iota(all.begin(), all.end(), 0);
    // Even pads are type 1 and odd pads type 4, so tiles 0 and 1, which the benchmark clicks by
    // turns, always differ in type.
    auto tree = pad_bank_test::namedPadsTree(5, all, [](int i) { return i % 2 == 0 ? 1 : 4; });
    // Not recording, no show moving, no reset asked: no veil over the page.
    tree.getChildWithName(SYSTEM).setProperty(updateResetDeviceRequested, false, nullptr)
        .setProperty(disableAllPhysicalButtons, false, nullptr)
        .setProperty(systemFirmwareVersion, "1.6.0", nullptr);
    tree.getChildWithName(RECORDER).setProperty(recordState, 0, nullptr);
    tree.getChildWithName(PADRECORDER).setProperty(padRecordState, 0, nullptr);
    tree.getChildWithName(SHOWCONTROL)
        .setProperty(showControlImport, -1, nullptr)
        .setProperty(showControlLockoutOrvane, false, nullptr);
    auto effects = tree.getChildWithName(PADEFFECTS);
    // The tree must already hold one effect node to copy from. Copies are needed because a
    // ValueTree node can have one parent only.
    const auto first = effects.getChild(0).createCopy();
    while (effects.getNumChildren() < 64)
    {
        auto node = first.createCopy();
        // The count before appending is the new node's index: with one node present the next gets
        // 1, and the last gets 63.
        node.setProperty(effectsIdx, effects.getNumChildren(), nullptr);
        effects.appendChild(node, nullptr);
    }
    return tree;
}

// The window holding the subject; every paint of it is timed.
struct OnScreen final : juce::Component
{
    // Holds the subject without owning it, so the subject has to outlive this window or leave it
    // first.
    explicit OnScreen(juce::Component& subject)
    {
        // An opaque component promises JUCE to cover its whole area, which the fillAll() in
        // paint() does.
        setOpaque(true);
        setBounds(100, 100, 900, 600);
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
    // Runs after the children have painted, so lastPaint ends up at the end of a paint, with the
    // subject's own drawing included.
    void paintOverChildren(juce::Graphics&) override { lastPaint = Steady::now(); }
    int paints = 0;
    Steady::time_point lastPaint;
};

// The editor's five tabs and a bank of eight tiles, drawn by one component.
struct BareEditor final : juce::Component
{
    // The five tabs take 5 * 123 = 615 across, and the tiles start to the right of them at 630.
    // They are spaced 104 + 14 = 118 apart, so the last row ends at 140 + 354 + 104 = 598, inside
    // the window's 600.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF222222));
        for (int t = 0; t < 5; ++t)
        {
            const juce::Rectangle<float> tab(float(123 * t), 0.0f, 123.0f, 84.0f);
            g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xFF2D2D2D), 0.0f, juce::Colour(0xFF131313), 84.0f));
            g.fillRect(tab);
            g.setColour(juce::Colours::white.withAlpha(t == selected ? 1.0f : 0.4f));
            g.drawText("Tab " + juce::String(t), tab, juce::Justification::centredBottom);
        }
        for (int k = 0; k < 8; ++k)
        {
            const juce::Rectangle<float> tile(630.0f + float(118 * (k % 2)), 140.0f + float(118 * (k / 2)), 104.0f, 104.0f);
            g.setColour(juce::Colour(0xFF3A3A3A));
            g.fillRoundedRectangle(tile, 4.0f);
            g.setColour(juce::Colours::white);
            g.drawText("Pad_" + juce::String(k), tile, juce::Justification::centred);
        }
    }
    int selected = 0;
};

struct EditorBench : session_test::ProgramSessionFixture
{
    // GoogleTest's Test class leaves TestBody() pure virtual; the empty body makes the fixture
    // usable as a plain object. No test runner calls SetUp() and TearDown() here, so start() and
    // stop() do.
    void TestBody() override {}

    bool start()
    {
        // Set before SetUp() runs. The required 1.0.0 lies below the 1.6.0 that padsAndEffects()
        // gives the console.
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        SetUp();
        inputs = std::make_unique<device_page_test::PageInputs>(*program);
        auto desc = hidsim::FakeConsole::consoleDescription("B-PADS");
        desc.productId = 48;
        desc.releaseNumber = 0x0160;
        console = std::make_shared<hidsim::FakeConsole>(padsAndEffects());
        unit = plug(desc, console);
        tick();
        tick();
        const BaseSessionInfo::UID uid(deviceKindForProductId(48), idOf(48, "B-PADS"));
        auto* record = session->FindDevice(uid);
        if (record == nullptr)
            return false;
        record->info.console.consoleFlag.set(true);
        if (!testing_support::pumpFlushingUntil(backend, [&] { return inputs->soundPads.size() == 64; }, 20000))
            return false;
        page = inputs->makePage();
        inputs->currentDevice.set(uid);
        inputs->uiMode.set(MXSUIMode::Pads);
        // The benchmark dereferences both pointers without a further look, so a page lacking
        // either counts as a failed start.
        return page->padEditorPage != nullptr && page->padEditorPage->bankView != nullptr;
    }

    // Pumps until nothing has been painted for 250 ms.
    void settle(const OnScreen& screen)
    {
        // Each new paint restarts the quiet period, so the subject has to come to rest by itself:
        // something repainting more often than four times a second would keep this loop running.
        // The waiting is not part of the result, which ends at lastPaint.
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

    void stop()
    {
        // The page was made by inputs, so it goes first, and both go before the fixture takes the
        // program down.
        page.reset();
        inputs.reset();
        TearDown();
    }

    std::unique_ptr<device_page_test::PageInputs> inputs;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    std::unique_ptr<MXSSettings> page;
};

double medianOf(std::vector<double> ms)
{
    // The vector came by value, so sorting leaves the caller's samples in their order.
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0.0 : ms[ms.size() / 2];
}

void BM_PadTileClickToRepaintedEditor(benchmark::State& state)
{
    EditorBench bench;
    if (!bench.start())
    {
        state.SkipWithError("the console's pads did not arrive");
        return;
    }
    OnScreen screen(*bench.page);
    auto& editor = *bench.page->padEditorPage;
    auto& bank = *editor.bankView;
    // Lets the first full paint pass, so that it does not count towards the first click.
    bench.settle(screen);
    auto& peer = *screen.getPeer();
    std::vector<double> pageMs;
    int k = 0;
    bool followed = true;
    for (auto _ : state)
    {
        // The first click goes to tile 1, then 0, 1 and so on. Changing pad each time is what
        // makes the page rebind, and the change of type makes it swap its content.
        k = (k + 1) % 2;
        auto& tile = *bank.tiles[size_t(k)];
        const auto at = screen.getLocalPoint(&tile, tile.getLocalBounds().getCentre()).toFloat();
        const auto clicked = Steady::now();
        // If nothing is painted after the click, the sample becomes 0 and not a negative time back
        // to an older paint.
        screen.lastPaint = clicked;
        testing_support::clickThroughPeer(peer, at);
        bench.settle(screen);
        const double took = std::chrono::duration<double, std::milli>(screen.lastPaint - clicked).count();
        // The library takes seconds and the counters milliseconds: 12.5 ms is passed on as 0.0125.
        state.SetIterationTime(took / 1000.0);
        pageMs.push_back(took);
        // One miss keeps this false to the end, and the whole run is then reported as an error,
        // since times of clicks without effect mean nothing.
        followed = followed && bench.inputs->editedPad.get() == k;
    }
    state.counters["page_median_ms"] = medianOf(pageMs);
    state.counters["page_max_ms"] = *std::max_element(pageMs.begin(), pageMs.end());
    if (!followed)
        state.SkipWithError("a click did not select its pad");
    // stop() destroys the page while screen still exists, so the window leaves the desktop first.
    screen.removeFromDesktop();
    bench.stop();
}
// Manual time keeps the 250 ms of settling out of the reported figure. The count is fixed because
// each iteration still lasts at least that long, 12.5 s for 50.
BENCHMARK(BM_PadTileClickToRepaintedEditor)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

void BM_BareEditorClickToRepaint(benchmark::State& state)
{
    BareEditor bare;
    bare.addMouseListener(&bare, false);
    OnScreen screen(bare);
    juce::ComponentPeer& peer = *screen.getPeer();
    // Stands in for a page's reaction to a click: the selected tab moves on by one and the whole
    // component repaints, with no model behind it.
    struct Clicks : juce::MouseListener
    {
        BareEditor& b;
        explicit Clicks(BareEditor& e) : b(e) {}
        void mouseUp(const juce::MouseEvent&) override
        {
            b.selected = (b.selected + 1) % 5;
            b.repaint();
        }
    } clicks(bare);
    bare.addMouseListener(&clicks, false);
    // Like EditorBench::settle() but without flushing a backend, as no console takes part here.
    const auto settle = [&] {
        auto quietSince = Steady::now();
        int paints = screen.paints;
        while (Steady::now() - quietSince < std::chrono::milliseconds(250))
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            if (screen.paints != paints)
            {
                paints = screen.paints;
                quietSince = Steady::now();
            }
        }
    };
    settle();
    std::vector<double> ms;
    for (auto _ : state)
    {
        const auto clicked = Steady::now();
        screen.lastPaint = clicked;
        // Falls on the first tile, which covers 630 to 734 across and 140 to 244 down.
        testing_support::clickThroughPeer(peer, { 680.0f, 190.0f });
        settle();
        const double took = std::chrono::duration<double, std::milli>(screen.lastPaint - clicked).count();
        state.SetIterationTime(took / 1000.0);
        ms.push_back(took);
    }
    state.counters["bare_median_ms"] = medianOf(ms);
    // The component keeps a bare pointer to its listener, and clicks is destroyed before bare.
    bare.removeMouseListener(&clicks);
}
BENCHMARK(BM_BareEditorClickToRepaint)->UseManualTime()->Iterations(runs)->Unit(benchmark::kMillisecond);

} // namespace
