// The brightness page's screen slider dragged through the window's peer
// across its range in one second (100 events, 10 ms apart), beside a bare
// JUCE slider writing the same synced property the same way, both on a
// console simulated on the virtual HID backend and synced over the HID link.
// Counted: the messages reaching the console, the longest gap between the
// message thread's 10 ms timer ticks during the drag, and whether the
// console's last value is the slider's. Not run by ctest; on a display
// (scripts/sandbox).
#include "ui/console/settings/display/BrightnessConfig.h"

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/PeerMouse.h"
#include "tests/ui/console/HidLinkedConsole.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// A console with automatic brightness off, linked as the engine links it.
struct BrightnessConsole : console_bench::HidLinkedConsole
{
    static juce::ValueTree tree()
    {
        auto tree = hidsim::FakeConsole::makeConsoleTree();
        tree.getChildWithName(SyncIds::GUI)
            .setProperty(SyncIds::autoBrightness, false, nullptr)
            .setProperty(SyncIds::screenBrightness, 8, nullptr);
        return tree;
    }

    BrightnessConsole() : HidLinkedConsole(tree())
    {
        brightness = std::make_unique<MxSyncTypes::Brightness>(client);
        settle();
    }
    ~BrightnessConsole() { brightness.reset(); }

    void settle()
    {
        for (std::size_t last = ~std::size_t {}; last != console->counters().changesApplied;)
        {
            last = console->counters().changesApplied;
            console->processPending();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        }
    }

    int stored() const
    {
        return int(console->tree().getChildWithName(SyncIds::GUI).getProperty(SyncIds::screenBrightness));
    }

    std::unique_ptr<MxSyncTypes::Brightness> brightness;
};

// host on the desktop, slider inside it: left to right and back in 1 s.
void dragAcross(benchmark::State& state, BrightnessConsole& linked, juce::Component& host, juce::Slider& slider)
{
    auto* peer = testing_support::showOnDesktop(host, { 50, 50 });
    auto* mm = juce::MessageManager::getInstance();
    const auto point = [&](float f) {
        return host.getLocalPoint(
            &slider, juce::Point<float>(2.0f + f * float(slider.getWidth() - 4), float(slider.getHeight()) / 2.0f));
    };
    double longestGapMs = 0.0;
    std::size_t messages = 0;
    bool lastEqual = true;
    for (auto _ : state)
    {
        slider.setValue(8.0, juce::sendNotificationSync);
        linked.settle();
        const auto before = linked.console->counters().changesApplied;
        using Steady = std::chrono::steady_clock;
        auto lastTick = Steady::now();
        double gap = 0.0;
        ClockTimer ticks(systemClock(), [&] {
            const auto now = Steady::now();
            gap = std::max(gap, std::chrono::duration<double, std::milli>(now - lastTick).count());
            lastTick = now;
        });
        ticks.start(10);
        testing_support::sendMouse(*peer, point(0.0f), 0);
        testing_support::sendMouse(*peer, point(0.0f), juce::ModifierKeys::leftButtonModifier);
        const auto start = Steady::now();
        for (int i = 1; i <= 100; ++i)
        {
            const float f = i <= 50 ? float(i) / 50.0f : float(100 - i) / 50.0f * 0.5f + 0.5f;
            while (Steady::now() - start < std::chrono::milliseconds(10 * i))
                mm->runDispatchLoopUntil(1);
            testing_support::sendMouse(*peer, point(f), juce::ModifierKeys::leftButtonModifier);
        }
        testing_support::sendMouse(*peer, point(0.5f), 0);
        ticks.stop();
        linked.settle();
        longestGapMs = std::max(longestGapMs, gap);
        messages = linked.console->counters().changesApplied - before;
        lastEqual = lastEqual && linked.stored() == juce::roundToInt(slider.getValue());
    }
    state.counters["console_messages"] = double(messages);
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["last_value_equal"] = lastEqual ? 1.0 : 0.0;
    host.removeFromDesktop();
}

void BM_ScreenSliderDragToConsole(benchmark::State& state)
{
    BrightnessConsole linked;
    BrightnessConfig page(*linked.brightness);
    page.setSize(640, 417);
    dragAcross(state, linked, page, page.displayBrightness->slider);
}
BENCHMARK(BM_ScreenSliderDragToConsole)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareSliderDragToConsole(benchmark::State& state)
{
    BrightnessConsole linked;
    juce::Component host;
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange(8.0, 255.0, double(2.55f));
    host.setSize(640, 417);
    slider.setBounds(186, 124, 374, 71);
    host.addAndMakeVisible(slider);
    auto& screen = linked.brightness->screenBrightness;
    slider.onValueChange = [&] { screen.SetNow(juce::roundToInt(slider.getValue())); };
    dragAcross(state, linked, host, slider);
}
BENCHMARK(BM_BareSliderDragToConsole)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
