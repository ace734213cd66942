// 32 stereo meters, as a mixer panel shows them, fed from a 30 Hz owner timer:
// the message thread's work per frame (setLevels and setPeaks on every meter,
// then painting every meter into a software-rendered frame, as the peer's
// repaint would). Side by side in one run:
//   CachedGradientImage   MeterComponent's own paint: image draws with a clip
//   GradientFillPerPaint  the same meters, geometry and values, painted with
//                         a ColourGradient built and filled on every paint
// Counters: core_percent_at_30Hz, the share of one core the message thread
// spends at 30 frames a second (CPU time per frame × 30); an inverted rate,
// so the report prints it with a seconds suffix: read it as percent.
//
// Built with -DORVANE_BENCHMARKS=ON:
//   build/<dir>/tests/ui/common/ui_common_benchmarks
#include "tests/support/JuceBenchmarkMain.h"
#include "ui/common/MeterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int meterCount = 32;
constexpr int meterWidth = 24;
constexpr int meterHeight = 240;
constexpr int stripWidth = 30;

struct Panel
{
    explicit Panel(bool opaqueBackground)
    {
        for (int i = 0; i < meterCount; ++i)
        {
            auto& m = *meters.emplace_back(std::make_unique<MeterComponent>(MeterComponent::vertical));
            m.isStereo.set(true);
            m.channelGap.set(2);
            auto colours = m.colours.get();
            colours.background = juce::Colour(opaqueBackground ? 0xff1e1e1e : 0x00000000);
            m.colours.set(colours);
            m.setBounds(i * stripWidth, 0, meterWidth, meterHeight);
        }
    }

    // One frame of the owner's timer: music-like levels that move every frame.
    void feed(int frame)
    {
        for (int i = 0; i < meterCount; ++i)
        {
            const float t = static_cast<float>(frame) * 0.21f + static_cast<float>(i) * 0.7f;
            const float left = 0.02f + 0.45f * (1.0f + std::sin(t));
            const float right = 0.02f + 0.45f * (1.0f + std::sin(t * 1.3f + 0.5f));
            meters[static_cast<size_t>(i)]->setLevels({ left, right });
            meters[static_cast<size_t>(i)]->setPeaks({ std::min(1.0f, left * 1.1f), std::min(1.0f, right * 1.1f) });
        }
    }

    std::vector<std::unique_ptr<MeterComponent>> meters;
    juce::Image frame { juce::Image::RGB, meterCount* stripWidth, meterHeight, true, juce::SoftwareImageType() };
};

// What a meter without the cached images does: background and tracks filled,
// a gradient made and filled for each region, every paint.
void paintWithGradientFill(juce::Graphics& g, const MeterComponent& m)
{
    const auto& c = m.colours.get();
    const int h = m.getHeight();
    if (c.background.getAlpha() != 0)
        g.fillAll(c.background);
    juce::ColourGradient gradient(c.high, 0.0f, 0.0f, c.low, 0.0f, static_cast<float>(h), false);
    for (const auto& [position, colour] : c.stops)
        gradient.addColour(1.0 - position, colour);
    const auto levels = m.getLevelProportions();
    const auto peaks = m.getPeakProportions();
    const int thickness = m.peakLineThickness.get();
    for (int i = 0; i < m.getChannelCount(); ++i)
    {
        const auto bar = m.getBarBounds(i);
        g.setColour(c.track);
        g.fillRect(bar);
        g.setGradientFill(gradient);
        const float level = i == 0 ? levels.first : levels.second;
        const float peak = i == 0 ? peaks.first : peaks.second;
        const int n = std::clamp(static_cast<int>(level * static_cast<float>(bar.getHeight())), 0, bar.getHeight());
        g.fillRect(bar.getX(), bar.getY() + bar.getHeight() - n, bar.getWidth(), n);
        if (peak > 0.0f)
            g.fillRect(bar.getX(), h - static_cast<int>(peak * static_cast<float>(bar.getHeight())), bar.getWidth(),
                       thickness);
    }
}

void reportCorePercent(benchmark::State& state)
{
    // Inverted iteration rate: CPU seconds per frame × 3000 = % of a core at 30 Hz.
    state.counters["core_percent_at_30Hz"] = benchmark::Counter(
        1.0 / 3000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Feeds the panel and paints every meter once a frame, each with paint.
template <typename Paint>
void paintFrames(benchmark::State& state, Paint paint)
{
    Panel panel(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state)
    {
        panel.feed(frame++);
        juce::Graphics g(panel.frame);
        for (auto& m : panel.meters)
        {
            juce::Graphics::ScopedSaveState saved(g);
            g.setOrigin(m->getPosition());
            g.reduceClipRegion(m->getLocalBounds());
            paint(g, *m);
        }
    }
    reportCorePercent(state);
}

void BM_CachedGradientImage(benchmark::State& state)
{
    paintFrames(state, [](juce::Graphics& g, MeterComponent& m) { m.paint(g); });
}

void BM_GradientFillPerPaint(benchmark::State& state)
{
    paintFrames(state, [](juce::Graphics& g, MeterComponent& m) { paintWithGradientFill(g, m); });
}

// Argument: 1 an opaque background (a mixer panel's), 0 the default transparent one.
BENCHMARK(BM_CachedGradientImage)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);
BENCHMARK(BM_GradientFillPerPaint)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(0);

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
