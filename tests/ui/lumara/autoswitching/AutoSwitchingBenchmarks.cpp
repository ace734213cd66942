// The auto-switching tab's cost, side by side in one run:
//   AutoSwitchingSnapshot   the settings page with 13 tiles and 33 linked
//                           sources: median of 200 createComponentSnapshots
//   BareTilesSnapshot       a plain juce::Component painting the same tiles,
//                           texts and visible link strip (goal: the tab at
//                           most 3 times this)
// and the message thread's idle wake-ups per second, nothing changing, each
// component on the display for 3 s:
//   IdleAutoSwitchingShown  the tab bound on its settings page
//   IdleWifiPageShown       the Wi-Fi page, active, Wi-Fi on and idle
//   IdleBareComponentShown  an empty component, as the stand-ins were
// ("clockTimers" counts the session clock's timers left running: they would
// wake the program's message thread on the system clock.) And the display
// page's drag, on a fake console on line at 127.0.0.2:
//   DisplayDragWrites       20 steps of 100 ms on the session clock, five
//                           moves each: the frames the fake read under each
//                           brightness address, per second (goal: at most 10)
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Snapshot|Idle|Drag'  (one line)
#include "tests/session/SessionTestSupport.h"
#include "tests/support/IdleBenchmark.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/lumara/LumaraConsoleRig.h"
#include "ui/common/AppFont.h"
#include "ui/lumara/autoswitching/LumaraAutoSwitching.h"
#include "ui/lumara/deviceconfig/LumaraDisplayPanel.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"
#include "ui/lumara/network/LumaraNetworkConnectionsPanel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int snapshots = 200, width = 1200, height = 720;

// A session whose one free record is taken as a video console's (a lookup
// without a record hands out the shared default model, reset each time).
struct BenchSession final : session_test::SessionFixture
{
    BenchSession()
    {
        start();
        for (auto& r : session->devices())
            if (r.info.uid.isNone())
            {
                r.info.uid = uid;
                r.info.lumaraModel.set(LumaraBoardConfig::Model(0));
                break;
            }
    }
    void TestBody() override {}
    Session& get() { return *session; }
    std::size_t clockTimers() { return clock.manualClock().runningTimers(); }
    const BaseSessionInfo::UID uid { BaseSessionInfo::Lumara, 901 };
};

// 13 items, the first on and linked to all 33 sources, each named.
void fillModel(LumaraInfo& info)
{
    auto& item = info.autoSwitching.items[0];
    item.enabled.set(true);
    item.links_mask.set((std::uint64_t(1) << 33) - 1);
    for (int s = 0; s < 33; ++s)
    {
        info.audioSources[size_t(s)].enabled.set(true);
        info.audioSources[size_t(s)].name.set("Microphone " + std::to_string(s + 1));
    }
}

double medianSnapshotMs(juce::Component& c)
{
    std::vector<double> ms;
    for (int i = 0; i < snapshots; ++i)
    {
        const auto t0 = std::chrono::steady_clock::now();
        auto image = c.createComponentSnapshot(c.getLocalBounds());
        benchmark::DoNotOptimize(image);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + snapshots / 2, ms.end());
    return ms[snapshots / 2];
}

void AutoSwitchingSnapshot(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<bool> dontShow { true };
    LumaraLookAndFeel look;
    LumaraAutoSwitching tab(fixture.get(), target, dontShow);
    tab.setLookAndFeel(&look);
    tab.setSize(width, height);
    fillModel(GetLumaraInfo(fixture.get(), fixture.uid));
    target.set(fixture.uid);
    tab.shown.set(true);
    for (auto _ : state)
        state.counters["medianMs"] = medianSnapshotMs(tab);
    state.counters["linkTiles"] = double(tab.getLinkItems().size());
    tab.setLookAndFeel(nullptr);
}

// The same drawing without child components: tiles, header, title row,
// priority row and the link tiles the strip shows.
void BareTilesSnapshot(benchmark::State& state)
{
    struct Bare final : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xff212121), 0.0f, 0.0f, juce::Colour(0xff000000), 0.0f,
                                                   float(getHeight()), false));
            g.fillAll();
            g.setColour(juce::Colours::white);
            g.setFont(GetLumaraFont(28.0f));
            g.drawText("Auto Switching", juce::Rectangle<int>(230, 41, getWidth() - 230, 44),
                       juce::Justification::centredLeft, true);
            g.setColour(juce::Colour(0xff575757));
            g.fillRoundedRectangle(883.0f, 45.0f, 161.0f, 35.0f, 3.82f);
            g.setColour(juce::Colours::white);
            g.setFont(GetLumaraFont(20.0f));
            g.drawText("NEUTRAL", juce::Rectangle<int>(883, 45, 134, 35), juce::Justification::centred, true);
            const char* labels[] = { "A", "B", "C", "D", "E", "F", "G", "1", "2", "3", "4", "5", "6", "" };
            g.setFont(GetLumaraFont(21.13f));
            for (int i = 0; i < 14; ++i)
            {
                const float x = 152.0f + 127.0f * float(i < 7 ? i : i - 7), y = i < 7 ? 138.0f : 222.0f;
                g.setColour(juce::Colour(i == 13 ? 0xff375266 : i == 0 ? 0xffb9c1cf : 0xff575757));
                g.fillRoundedRectangle(x + 3.0f, y + 3.0f, 117.0f, 69.0f, 3.8f);
                g.setColour(juce::Colour(0xffb7b7b7));
                g.drawText(labels[i], juce::Rectangle<int>(int(x) + 8, int(y) + 3, 117, 69),
                           juce::Justification::topLeft, true);
            }
            g.setColour(juce::Colour(0xffd9d9d9));
            g.fillRoundedRectangle(152.0f, 339.0f, 138.0f, 33.0f, 4.0f);
            g.setColour(juce::Colours::black);
            g.setFont(GetLumaraFont(20.0f));
            g.drawText("Scene A", juce::Rectangle<int>(152, 339, 138, 33), juce::Justification::centred, true);
            g.setColour(juce::Colours::white);
            g.drawText("ON", juce::Rectangle<int>(927, 339, 70, 33), juce::Justification::centred, true);
            g.setColour(juce::Colour(0xff434343));
            g.fillRoundedRectangle(152.0f, 389.0f, 590.0f, 1.0f, 3.0f);
            g.fillRoundedRectangle(152.0f, 461.0f, 590.0f, 1.0f, 3.0f);
            g.setColour(juce::Colours::white);
            g.setFont(getAppFont(1, 20.0f));
            g.drawText("Select Priority", juce::Rectangle<int>(152, 409, 138, 33), juce::Justification::centredLeft);
            g.drawText("Audio Links", juce::Rectangle<int>(152, 479, 600, 33), juce::Justification::centredLeft);
            g.setFont(getAppFont(0, 20.0f));
            for (auto [x, text] : { std::pair { 362, "High" }, std::pair { 531, "Medium" }, std::pair { 670, "Low" } })
            {
                g.setColour(juce::Colour(0xff414141));
                g.fillEllipse(float(x - 30), 412.0f, 26.0f, 26.0f);
                g.setColour(juce::Colours::white);
                g.drawText(text, juce::Rectangle<int>(x, 409, 70, 33), juce::Justification::centred);
            }
            g.setFont(getAppFont(0, 16.0f));
            for (int k = 0; k < 4; ++k)
            {
                g.setColour(juce::Colour(0xff1f1f1f));
                g.fillRoundedRectangle(152.0f + 146.0f * float(k), 528.0f, 142.0f, 45.0f, 2.0f);
                g.setColour(juce::Colours::white);
                g.drawFittedText("Microphone " + juce::String(k + 1), juce::Rectangle<int>(172 + 146 * k, 528, 102, 45),
                                 juce::Justification::centred, 2, 1.0f);
            }
            g.setColour(juce::Colour(0xff6c6c6c));
            g.fillRect(153, 525, 460, 2);
            g.setColour(juce::Colour(0xff308fff));
            g.fillRoundedRectangle(742.0f, 528.0f, 38.0f, 45.0f, 2.0f);
        }
    };
    Bare bare;
    bare.setSize(width, height);
    for (auto _ : state)
        state.counters["medianMs"] = medianSnapshotMs(bare);
}

// Wake-ups of the message thread with c on the display and nothing changing.
void idleWith(benchmark::State& state, juce::Component& c, BenchSession& fixture)
{
    testing_support::idleWith(state, c, { 100, 100, width, height }, [&] { return fixture.clockTimers(); });
}

void IdleAutoSwitchingShown(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    Property_Base<bool> dontShow { true };
    LumaraLookAndFeel look;
    LumaraAutoSwitching tab(fixture.get(), target, dontShow);
    tab.setLookAndFeel(&look);
    fillModel(GetLumaraInfo(fixture.get(), fixture.uid));
    target.set(fixture.uid);
    tab.shown.set(true);
    idleWith(state, tab, fixture);
    tab.setLookAndFeel(nullptr);
}

void IdleWifiPageShown(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraNetworkConnectionsPanel::WifiPanel page(fixture.get(), target);
    target.set(fixture.uid);
    GetLumaraInfo(fixture.get(), fixture.uid).network.wifiEnabled.set(true);
    page.active.set(true);
    idleWith(state, page, fixture);
    page.active.set(false);
}

void IdleBareComponentShown(benchmark::State& state)
{
    BenchSession fixture;
    juce::Component bare;
    idleWith(state, bare, fixture);
}

// The rig outside a test: its set-up brings "Stage" on line.
struct DragRig final : lumara_ui_test::LumaraConsoleRig
{
    void TestBody() override {}
    using LumaraConsoleRig::bind;
    using LumaraConsoleRig::clock;
    using LumaraConsoleRig::osc;
    using LumaraConsoleRig::sent;
    using LumaraConsoleRig::session;
    using LumaraConsoleRig::SetUp;
    using LumaraConsoleRig::target;
    using LumaraConsoleRig::TearDown;
};

void DisplayDragWrites(benchmark::State& state)
{
    DragRig rig;
    rig.SetUp();
    {
        LumaraDisplayPanel page(*rig.session, rig.target);
        page.setBounds(100, 100, 700, 200);
        page.addToDesktop(0);
        page.setVisible(true);
        testing_support::pumpFor(500);
        rig.bind();
        testing_support::pumpFor(100);
        auto& slider = page.getSlider();
        auto* peer = page.getPeer();
        const auto inPeer = [&](int x) { return page.getLocalPoint(&slider, juce::Point<int>(x, 18)).toFloat(); };
        constexpr int steps = 20, moves = 5, stepMs = 100;
        for (auto _ : state)
        {
            rig.osc.clearLog();
            int x = 10;
            testing_support::sendMouse(*peer, inPeer(x), 0);
            testing_support::sendMouse(*peer, inPeer(x), juce::ModifierKeys::leftButtonModifier);
            for (int step = 0; step < steps; ++step)
                for (int move = 0; move < moves; ++move)
                {
                    x += 3;
                    testing_support::sendMouse(*peer, inPeer(x), juce::ModifierKeys::leftButtonModifier);
                    rig.clock.advance(stepMs / moves);
                }
            testing_support::sendMouse(*peer, inPeer(x), 0);
            rig.clock.advance(500);
            testing_support::pumpFor(500);
        }
        const double seconds = double(steps * stepMs) / 1000.0;
        const auto display = double(rig.sent("/device/brightness/display").size());
        const auto buttons = double(rig.sent("/device/brightness/buttons").size());
        state.counters["displayFrames"] = display;
        state.counters["buttonsFrames"] = buttons;
        state.counters["displayPerSecond"] = display / seconds;
        state.counters["buttonsPerSecond"] = buttons / seconds;
        page.removeFromDesktop();
    }
    rig.TearDown();
}

BENCHMARK(AutoSwitchingSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BareTilesSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IdleAutoSwitchingShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IdleWifiPageShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IdleBareComponentShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DisplayDragWrites)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
