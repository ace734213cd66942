// The advanced calling settings page (six group pages, its rows and the
// page selector) built on a console tree and painted once, beside a bare
// component with as many labels and buttons; both by turns, median of 30 of
// each. Not run by ctest.
#include "sync/records/CallingRecords.h"
#include "sync/tree/SyncTree.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/console/BenchMeasures.h"
#include "ui/console/calling/advanced/SIPAdvanced.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using console_bench::medianOf;
using console_bench::millisecondsOf;

// Times the building, first layout and painting of the settings page against plain JUCE controls
// of the same number and size, so the ratio can be compared between machines. The run count is
// also the number of samples behind each median.
constexpr int pageWidth = 951, pageHeight = 637, runs = 30, rowCount = 24;

// As many captions and controls as the page has rows, four of them shown.
class BareRows final : public juce::Component
{
public:
    BareRows()
    {
        for (int i = 0; i < rowCount; ++i)
        {
            auto& caption = *captions.emplace_back(std::make_unique<juce::Label>("", "Caption " + juce::String(i)));
            auto& control = *buttons.emplace_back(std::make_unique<juce::TextButton>("Value " + juce::String(i)));
            if (i < 4)
            {
                addAndMakeVisible(caption);
                addAndMakeVisible(control);
            }
            else
            {
                // The others are parented but hidden, so their construction counts while their
                // painting does not.
                addChildComponent(caption);
                addChildComponent(control);
            }
            // Two columns and two lines: i = 3 lands at 468, 300. From i = 4 the four places
            // repeat, so the hidden controls lie under the shown ones.
            const int x = (i % 2) * 468, y = 200 + ((i / 2) % 2) * 100;
            caption.setBounds(x, y, 468, 50);
            control.setBounds(x + 4, y + 54, 460, 42);
        }
    }

private:
    std::vector<std::unique_ptr<juce::Label>> captions;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
};

void BM_ParloSettingsPageToFirstPaint(benchmark::State& state)
{
    // The client and its tree are set up once, outside the timed part.
    SyncMultiClient client;
    client.tree = juce::ValueTree("Mixara");
    client.tree.appendChild(juce::ValueTree(SyncIds::SIPADVANCED)
                                .setProperty(SyncIds::sipUnitName, "Desk A", nullptr)
                                .setProperty(SyncIds::receiveJitterBufferMin, 200, nullptr)
                                .setProperty(SyncIds::receiveJitterBufferMax, 1000, nullptr),
                            nullptr);
    std::vector<double> pageMs, bareMs;
    for (auto _ : state)
    {
        // The page is also destroyed inside the lambda, so its teardown is part of the time.
        pageMs.push_back(millisecondsOf([&] {
            SIPAdvanced page(client);
            page.setBounds(0, 0, pageWidth, pageHeight);
            auto image = page.createComponentSnapshot(page.getLocalBounds(), true);
            // Reading a pixel through DoNotOptimize keeps the painting from being optimised away.
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }));
        state.SetIterationTime(pageMs.back() / 1000.0);
        bareMs.push_back(millisecondsOf([&] {
            BareRows bare;
            bare.setBounds(0, 0, pageWidth, pageHeight);
            auto image = bare.createComponentSnapshot(bare.getLocalBounds(), true);
            benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        }));
    }
    state.counters["page_median_ms"] = medianOf(pageMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    // The floor keeps the division defined if the bare median comes out as zero.
    state.counters["ratio"] = medianOf(pageMs) / std::max(medianOf(bareMs), 1e-9);
}

// Manual time makes the benchmark report the page alone, although the bare component runs in the
// same loop.
BENCHMARK(BM_ParloSettingsPageToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(runs)->UseManualTime();

} // namespace
