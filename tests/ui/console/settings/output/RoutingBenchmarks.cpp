// The routing page with Custom on outputs 6 and 7: a click through the
// window's peer on the other output's button to the repaint of the nine
// strips (each dropping and taking its listeners), beside a bare component
// repainting nine strips of the same drawing without rebinding, and the
// same switch set directly (rebinding and painting alone); medians of
// 200 of each, by turns, over a simulated console on the virtual HID
// backend. Not run by ctest.
#include "tests/support/PeerMouse.h"
#include "tests/ui/console/BenchMeasures.h"
#include "tests/ui/console/HidLinkedConsole.h"

#include "common/Property.h"
#include "sync/tree/Vocabulary.h"
#include "ui/common/ColouredDrawableButton.h"
#include "ui/common/UIColours.h"
#include "ui/console/settings/output/MixStrip.h"
#include "ui/console/settings/output/RoutingConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using console_bench::medianOf;
using console_bench::millisecondsOf;

constexpr int changes = 200;

juce::ValueTree customOnSixAndSeven()
{
    auto tree = hidsim::FakeConsole::makeConsoleTree();
    int output = 0;
    for (auto child : tree)
        if (child.hasType(SyncIds::MIXMINUSES))
            child.setProperty(SyncIds::outputMixMinus, (output == 6 || output == 7) ? 2 : 0, nullptr), ++output;
    int channel = 0;
    for (auto child : tree)
        if (child.hasType(SyncIds::CHANNEL) && channel < 9)
            child.setProperty(SyncIds::channelInputSource, channel++, nullptr);
    return tree;
}

// Nine strips' faces, icons' places and link buttons, drawn by one component.
class BareStrips final : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        for (int i = 0; i < 9; ++i)
        {
            const juce::Rectangle<float> strip(float(72 * i), 0.0f, 64.0f, float(getHeight()));
            g.setColour(GetUIColour(119));
            g.fillRoundedRectangle(strip.withHeight(178.0f), 6.0f);
            g.setColour(juce::Colours::white);
            g.fillRect(strip.getCentreX() - 3.0f, 20.0f, 6.0f, 120.0f);
            g.drawRoundedRectangle(strip.withTrimmedTop(float(getHeight() - 40)).reduced(4.0f), 6.0f, 2.0f);
        }
    }
};

void BM_CustomMixOutputSwitchToNineStripsRepainted(benchmark::State& state)
{
    console_bench::HidLinkedConsole linked(customOnSixAndSeven());
    const int id = collectDeviceIds(*linked.devices).front();
    Property_Base<BaseSessionInfo::UID> current { BaseSessionInfo::UID(deviceKindForProductId(48), id) };
    Property_Base<MixType> selected { MixType(6) };
    RoutingConfig page(linked.client, current, *linked.devices, selected);
    page.setBounds(0, 0, 658, 560);
    page.pageActive.set(true);
    juce::Component window;
    window.setBounds(100, 100, 668, 570);
    window.addAndMakeVisible(page);
    // Off the desktop, the window system's round trips (mouse position, on
    // every visibility change) drop out: the switch is set directly.
    const bool onDesktop = state.range(0) != 0;
    if (onDesktop)
        window.addToDesktop(0);
    window.setVisible(true);
    auto& mixes = *page.mixesPanel;

    juce::Component host;
    host.setBounds(0, 0, mixes.getWidth(), mixes.getHeight());
    BareStrips bare;
    bare.setBounds(0, 0, 9 * 72, 225);
    host.addAndMakeVisible(bare);

    std::vector<double> pageMs, directMs, bareMs;
    bool allShown = true;
    int next = 7;
    for (auto _ : state)
    {
        for (int i = 0; i < changes; ++i, next = 13 - next)
        {
            auto& button = *page.outputButtons[size_t(next)];
            const auto at = window.getLocalPoint(&button, button.getLocalBounds().getCentre()).toFloat();
            pageMs.push_back(millisecondsOf([&] {
                if (onDesktop)
                    testing_support::clickThroughPeer(*window.getPeer(), at);
                else
                    selected.set(MixType(next));
                while (selected.get() != MixType(next))
                    juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
                auto image = mixes.createComponentSnapshot(mixes.getLocalBounds(), true);
                benchmark::DoNotOptimize(image.getPixelAt(10, 10));
            }));
            // The same switch without the window system: the rebinding and painting alone.
            const int back = 13 - next;
            directMs.push_back(millisecondsOf([&] {
                selected.set(MixType(back));
                auto image = mixes.createComponentSnapshot(mixes.getLocalBounds(), true);
                benchmark::DoNotOptimize(image.getPixelAt(10, 10));
            }));
            selected.set(MixType(next));
            allShown = allShown && std::all_of(mixes.strips.begin(), mixes.strips.end(), [](auto& s) {
                           return s->isVisible();
                       });
            bareMs.push_back(millisecondsOf([&] {
                bare.repaint();
                auto image = host.createComponentSnapshot(host.getLocalBounds(), true);
                benchmark::DoNotOptimize(image.getPixelAt(10, 10));
            }));
        }
    }
    state.counters["page_median_ms"] = medianOf(pageMs);
    state.counters["page_max_ms"] = pageMs.empty() ? 0.0 : *std::max_element(pageMs.begin(), pageMs.end());
    state.counters["direct_median_ms"] = medianOf(directMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    state.counters["ratio"] = medianOf(pageMs) / std::max(medianOf(bareMs), 1e-9);
    if (!allShown)
        state.SkipWithError("the nine strips were not shown");
    if (onDesktop)
        window.removeFromDesktop();
}

BENCHMARK(BM_CustomMixOutputSwitchToNineStripsRepainted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
