// The video console's font handed out at every paint, as its panels take it,
// beside one font kept: 10,000 texts drawn into a software image, side by side
// in one run:
//   FontAtEachDraw  GetLumaraFont(16) for every text
//   KeptFont        one juce::Font made once
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
#include "tests/support/JuceBenchmarkMain.h"
#include "ui/lumara/kit/LumaraFont.h"

#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int texts = 10000;

template <typename FontOf>
void drawTexts(benchmark::State& state, FontOf fontOf)
{
    juce::Image image(juce::Image::ARGB, 200, 40, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    for (auto _ : state)
        for (int i = 0; i < texts; ++i)
        {
            g.setFont(fontOf());
            g.drawText("SCENE 12", 0, 0, 200, 40, juce::Justification::centred, true);
        }
    state.SetItemsProcessed(state.iterations() * texts);
}

void FontAtEachDraw(benchmark::State& state)
{
    drawTexts(state, [] { return GetLumaraFont(16.0f); });
}

void KeptFont(benchmark::State& state)
{
    const auto kept = GetLumaraFont(16.0f);
    drawTexts(state, [&kept] { return kept; });
}

BENCHMARK(FontAtEachDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(KeptFont)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
