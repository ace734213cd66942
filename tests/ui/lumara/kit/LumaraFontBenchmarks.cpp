// The video console's font handed out at every paint, as its panels take it,
// beside one font kept: 10,000 texts drawn into a software image, side by side
// in one run:
//   FontAtEachDraw  GetLumaraFont(16) for every text
//   KeptFont        one juce::Font made once
//
// and the About call-out's background painted 100 times:
//   CallOutShadowCached  the look's own drawing: the shadow made once
//   CallOutShadowEachPaint  the shadow drawn again at every paint
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
#include "tests/support/JuceBenchmarkMain.h"
#include "ui/lumara/kit/LumaraFont.h"
#include "ui/lumara/kit/LumaraLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

template <bool eachPaint>
void callOutPaints(benchmark::State& state)
{
    LumaraLookAndFeel look;
    juce::Component parent, content;
    parent.setBounds(0, 0, 1325, 762);
    content.setSize(402, 345);
    juce::CallOutBox box(content, { 661, 200, 1, 1 }, &parent);
    box.setArrowSize(0.0f);
    juce::Path outline;
    outline.addRoundedRectangle(box.getLocalBounds().reduced(20).toFloat(), 20.0f);
    juce::Image frame(juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(frame);
    for (auto _ : state)
    {
        juce::Image cached;
        for (int i = 0; i < 100; ++i)
        {
            if (eachPaint)
                cached = {};
            look.drawCallOutBoxBackground(box, g, outline, cached);
        }
    }
}

void CallOutShadowCached(benchmark::State& state)
{
    callOutPaints<false>(state);
}

void CallOutShadowEachPaint(benchmark::State& state)
{
    callOutPaints<true>(state);
}

BENCHMARK(CallOutShadowCached)->Unit(benchmark::kMillisecond);
BENCHMARK(CallOutShadowEachPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FontAtEachDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(KeptFont)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
