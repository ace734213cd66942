// "Device Configuration" on a flagship console's device page (settings panel
// already built) to the first paint of the Headphones page, beside a bare
// component painting the same gradient, tabs and rows; median of 50 of each,
// on the program's session over the virtual HID backend. Not run by ctest.
#include "tests/session/ProgramSessionFixture.h"
#include "tests/ui/console/BenchMeasures.h"
#include "tests/ui/console/device/DevicePageInputs.h"

#include "tools/FakeConsole.h"
#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/settings/DeviceConfigPanel.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using console_bench::medianOf;
using console_bench::millisecondsOf;

constexpr int pageWidth = 1000, pageHeight = 600, runs = 50;

struct SettingsBench : session_test::ProgramSessionFixture
{
    void TestBody() override {}

    void start()
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        SetUp();
        inputs = std::make_unique<device_page_test::PageInputs>(*program);
        auto desc = hidsim::FakeConsole::consoleDescription("B-SET");
        desc.productId = 48;
        desc.releaseNumber = 0x0160;
        console = std::make_shared<hidsim::FakeConsole>(hidsim::FakeConsole::makeConsoleTree());
        unit = plug(desc, console);
        tick();
        tick();
        inputs->configTab.set(ConfigTabType(0));
        inputs->configButton.set(ConfigButtonType(0));
        page = inputs->makePage();
        page->setBounds(0, 0, pageWidth, pageHeight);
        inputs->currentDevice.set(BaseSessionInfo::UID(deviceKindForProductId(48), idOf(48, "B-SET")));
    }

    void stop()
    {
        page.reset();
        inputs.reset();
        TearDown();
    }

    std::unique_ptr<device_page_test::PageInputs> inputs;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit {};
    std::unique_ptr<MXSSettings> page;
};

// What the panel shows on the Headphones page, drawn by one component: the
// panel's gradient, three tabs with their gradients and labels, the Output
// tab's six rows with an icon and a label each.
class BarePanel final : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(132), 0.0f, GetUIColour(0), float(getHeight())));
        g.fillAll();
        const int tabWidth = getWidth() / 3;
        const char* tabs[] = { "Output", "Display", "System" };
        for (int t = 0; t < 3; ++t)
        {
            const bool selected = t == 0;
            const juce::Rectangle<float> tab(float(t * tabWidth), 0.0f, float(tabWidth), 83.0f);
            g.setGradientFill(juce::ColourGradient::vertical(GetUIColour(selected ? 171 : 173), 0.0f,
                                                             GetUIColour(selected ? 172 : 174), 83.0f));
            g.fillRect(tab);
            g.setColour(GetUIColour(64).withAlpha(selected ? 1.0f : 0.5f));
            g.drawRoundedRectangle(tab.getCentreX() - 19.0f, 20.0f, 38.0f, 23.0f, 4.0f, 2.0f);
            g.setFont(getAppFont(0, 1.0f).withPointHeight(14.0f));
            g.drawText(tabs[t], tab.withTrimmedTop(43.0f), juce::Justification::centred);
        }
        const char* rows[] = { "Headphones", "Monitor", "Routing", "Listen", "Multitrack", "Processing" };
        for (int r = 0; r < 6; ++r)
        {
            const bool selected = r == 0;
            const float y = 83.0f + 51.0f + 66.0f * float(r);
            g.setColour(GetUIColour(64).withAlpha(selected ? 1.0f : 0.5f));
            g.drawRoundedRectangle(19.0f, y + 22.0f, 24.0f, 22.0f, 4.0f, 2.0f);
            g.setColour(GetUIColour(64).withAlpha(juce::uint8(selected ? 0xFF : 0x80)));
            g.setFont(getAppFont(selected ? 1 : 0, 1.0f).withPointHeight(18.0f));
            g.drawText(rows[r], juce::Rectangle<float>(62.0f, y, 187.0f, 66.0f), juce::Justification::centredLeft);
        }
    }
};

// The page and the bare component by turns, so that both see the same
// machine; the iteration time is the page's, both medians are counters.
void BM_DeviceConfigurationToHeadphonesPaint(benchmark::State& state)
{
    SettingsBench bench;
    bench.start();
    auto& page = *bench.page;
    auto& uiMode = bench.inputs->uiMode;
    juce::Component host;
    host.setBounds(0, 0, pageWidth, pageHeight);
    BarePanel bare;
    bare.setBounds(host.getLocalBounds());
    host.addChildComponent(bare);

    bool headphonesShown = true;
    std::vector<double> pageMs, bareMs;
    for (auto _ : state)
    {
        uiMode.set(MXSUIMode::Home);
        pageMs.push_back(millisecondsOf([&] {
            uiMode.set(MXSUIMode::DeviceConfig);
            auto image = page.createComponentSnapshot(page.getLocalBounds(), true);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }));
        state.SetIterationTime(pageMs.back() / 1000.0);
        headphonesShown = headphonesShown && page.configPanel->headphonesPage != nullptr
                          && page.configPanel->headphonesPage->isVisible();

        bare.setVisible(false);
        bareMs.push_back(millisecondsOf([&] {
            bare.setVisible(true);
            auto image = host.createComponentSnapshot(host.getLocalBounds(), true);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }));
    }
    state.counters["page_median_ms"] = medianOf(pageMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    state.counters["ratio"] = medianOf(pageMs) / std::max(medianOf(bareMs), 1e-9);
    if (!headphonesShown)
        state.SkipWithError("the Headphones page was not shown");
    bench.stop();
}

BENCHMARK(BM_DeviceConfigurationToHeadphonesPaint)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseManualTime();

} // namespace
