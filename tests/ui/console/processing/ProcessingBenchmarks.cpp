// The eight Mx control sets and the master processors page, from
// construction to their first paint, beside a bare component holding as many
// JUCE rotary sliders drawing their arcs. Not run by ctest.
#include "ui/console/processing/CompressorControls.h"
#include "ui/console/processing/DeEssControls.h"
#include "ui/console/processing/EQControls.h"
#include "ui/console/processing/ExciterControls.h"
#include "ui/console/processing/HighPassControls.h"
#include "ui/console/processing/MasterProcessors.h"
#include "ui/console/processing/NoiseGateControls.h"
#include "ui/console/processing/PanningControls.h"

#include "sync/tree/Vocabulary.h"
#include "tests/support/JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

// The rotaries of the eight sets (35) and the page's five knobs.
constexpr int knobCount = 40;

struct Models
{
    Models()
    {
        client.tree = juce::ValueTree("ROOT");
        client.tree.appendChild(juce::ValueTree(SyncIds::MASTERCHANNEL), nullptr);
        client.tree.appendChild(juce::ValueTree(SyncIds::SYSTEM), nullptr);
        master = std::make_unique<MxSyncTypes::MasterChannel<false>>(client);
    }
    ProcessingProperties channel, hosted;
    Property_Base<bool> usb2, supported, single, split;
    GUIInfo gui;
    SyncMultiClient client;
    std::unique_ptr<MxSyncTypes::MasterChannel<false>> master;
};

void BM_MxSetsAndMasterPageToFirstPaint(benchmark::State& state)
{
    Models m;
    for (auto _ : state)
    {
        juce::Component host;
        host.setSize(1100, 900);
        CompressorControlsMx compressor(m.channel, m.hosted, m.usb2, m.supported);
        DeEssControlsMx deesser(m.channel, m.hosted, m.usb2, m.supported);
        EQControlsMx eq(m.gui, m.channel, m.hosted, m.usb2, m.supported);
        ExciterControlsMx exciter(m.channel, m.hosted, m.usb2, m.supported);
        ExciterGraphNonAudioMx graph(m.channel, m.hosted, m.usb2, m.supported);
        HighPassControlsMx highPass(m.client, m.single, m.channel, m.hosted, m.usb2, m.supported);
        NoiseGateControlsMx gate(m.channel, m.hosted, m.usb2, m.supported);
        PanningControlsMx pan(m.split, m.channel, m.usb2, m.supported);
        MasterProcPopup popup(*m.master);
        juce::Component* sets[] = { &compressor, &deesser, &eq, &exciter, &graph, &highPass, &gate, &pan };
        for (int i = 0; i < 8; ++i)
        {
            sets[i]->setBounds((i % 4) * 270, (i / 4) * 240, 260, 230);
            host.addAndMakeVisible(*sets[i]);
        }
        popup.setBounds(0, 480, 1100, 422);
        popup.setVisible(true);
        host.addAndMakeVisible(popup);
        auto image = host.createComponentSnapshot(host.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MxSetsAndMasterPageToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_BareSlidersToFirstPaint(benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::Component host;
        host.setSize(1100, 900);
        std::vector<std::unique_ptr<juce::Slider>> sliders;
        for (int i = 0; i < knobCount; ++i)
        {
            auto s = std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag,
                                                    juce::Slider::NoTextBox);
            s->setRange(0.0, 1.0, 0.01);
            s->setValue(0.5, juce::dontSendNotification);
            s->setBounds((i % 8) * 130, (i / 8) * 130, 58, 58);
            host.addAndMakeVisible(*s);
            sliders.push_back(std::move(s));
        }
        auto image = host.createComponentSnapshot(host.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_BareSlidersToFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
