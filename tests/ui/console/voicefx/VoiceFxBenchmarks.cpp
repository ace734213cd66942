// The voice-effects popup's panel and the effect pad page over a simulated
// console with 64 pads and 64 pad effect nodes: the edited pad switched 200
// times between two effect pads, each change until every editor, type
// button, the tab row and the effect pad page are bound and painted; beside
// it the lookup the editors make (the whole pad effects array built for one
// record) and a lookup that builds only the record asked for, and a bare
// component painting the same six discs and the editor's background.
// Medians in one run. Not run by ctest.
#include "tests/ui/console/BenchMeasures.h"
#include "tests/ui/console/HidLinkedConsole.h"

#include "sync/records/MxSyncEffects.h"
#include "sync/records/PadEffects.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/Vocabulary.h"
#include "ui/console/pads/PadsFXPage.h"
#include "ui/console/voicefx/EffectsComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using console_bench::medianOf;
using console_bench::millisecondsOf;

using namespace SyncIds;

// 64 pads, 10 and 11 effect pads, the rest sound pads; one effect node each.
juce::ValueTree sixtyFourEffectPads()
{
    auto t = hidsim::FakeConsole::makeConsoleTree();
    auto pads = t.getChildWithName(SOUNDPADS);
    const auto padTemplate = pads.getChild(0).createCopy();
    pads.removeAllChildren(nullptr);
    for (int n = 0; n < 64; ++n)
        pads.appendChild(padTemplate.createCopy()
                             .setProperty(padIdx, n, nullptr)
                             .setProperty(padType, (n == 10 || n == 11) ? 2 : 1, nullptr),
                         nullptr);
    auto effects = t.getChildWithName(PADEFFECTS);
    const auto effectTemplate = effects.getChild(0).createCopy();
    effects.removeAllChildren(nullptr);
    for (int n = 0; n < 64; ++n)
        effects.appendChild(effectTemplate.createCopy().setProperty(effectsIdx, n, nullptr), nullptr);
    return t;
}

struct BareDiscs final : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xFF3A3A3A), 0.0f, juce::Colour(0xFF252525),
                                                         float(getHeight())));
        g.fillRoundedRectangle(getLocalBounds().toFloat(), 8.0f);
        for (int i = 0; i < 6; ++i)
        {
            g.setColour(juce::Colour(i == lit ? 0xFFFFFFFF : 0xFF5F5F5F));
            g.fillEllipse(float(116 + 98 * i), 23.0f, 57.0f, 57.0f);
        }
        g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xFF575148), 104.0f, juce::Colour(0xFF28251D),
                                                         348.0f));
        g.fillRect(0, 104, getWidth(), 244);
    }
    int lit = 0;
};

void BM_EditedPadSwitchToBoundAndPaintedPopup(benchmark::State& state)
{
    console_bench::HidLinkedConsole linked(sixtyFourEffectPads());
    MxSyncTypes::SoundPads pads(linked.client);
    Property_Base<int> editedPad { 10 };
    Property_Base<EffectType> effect { EffectType(3) };
    juce::Component host;
    host.setBounds(0, 0, 781 + 616, 516);
    EffectsComponent panel(editedPad, effect, linked.client, pads);
    panel.setBounds(0, 0, 781, 428);
    PadsFXPageMXS fxPage(pads, editedPad, effect, linked.client);
    fxPage.setBounds(781, 0, 616, 516);
    host.addAndMakeVisible(panel);
    host.addAndMakeVisible(fxPage);
    host.setVisible(true);

    std::vector<double> switchMs, arrayMs, oneMs, bareMs;
    BareDiscs bare;
    bare.setBounds(0, 0, 781, 428);
    for (auto _ : state)
    {
        for (int i = 0; i < 200; ++i)
        {
            const int pad = i % 2 == 0 ? 11 : 10;
            switchMs.push_back(millisecondsOf([&] {
                editedPad.set(pad);
                auto image = host.createComponentSnapshot(host.getLocalBounds(), true);
                benchmark::DoNotOptimize(image.getPixelAt(10, 10));
            }));
            arrayMs.push_back(millisecondsOf([&] {
                auto record = MxSyncTypes::PadEffects(linked.client).GetEffects(pad);
                benchmark::DoNotOptimize(record.get());
            }));
            oneMs.push_back(millisecondsOf([&] {
                int ordinal = -1, k = 0;
                for (const auto& node : linked.client.tree.getChildWithName(PADEFFECTS))
                {
                    if (int(node[effectsIdx]) == pad)
                    {
                        ordinal = k;
                        break;
                    }
                    ++k;
                }
                MxSyncEffects::EffectsParameters<false> record(
                    linked.client, { PADEFFECTS, EFFECTS_PARAMETERS }, ordinal, pad);
                benchmark::DoNotOptimize(&record);
            }));
            bareMs.push_back(millisecondsOf([&] {
                bare.lit = pad % 6;
                auto image = bare.createComponentSnapshot(bare.getLocalBounds(), true);
                benchmark::DoNotOptimize(image.getPixelAt(10, 10));
            }));
        }
    }
    state.counters["switch_median_ms"] = medianOf(switchMs);
    state.counters["switch_max_ms"] = *std::max_element(switchMs.begin(), switchMs.end());
    state.counters["array_lookup_median_ms"] = medianOf(arrayMs);
    state.counters["one_record_median_ms"] = medianOf(oneMs);
    state.counters["bare_median_ms"] = medianOf(bareMs);
    if (editedPad.get() != 10)
        state.SkipWithError("the switches did not end on pad 10");
}
BENCHMARK(BM_EditedPadSwitchToBoundAndPaintedPopup)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
