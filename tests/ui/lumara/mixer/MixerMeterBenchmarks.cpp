// The mixer view's meter tick with nine stereo strips and the master meter
// fed new levels, 30 ticks an iteration (one second of metering), each tick
// followed by a paint of every meter it moved; beside it a bare component
// painting ten rectangles at the same rate:
//   MixerMeterTicks     the panel's tick and its meters painted
//   BareTenRectangles   ten filled rectangles painted, nothing else
// Goal: at most twice the bare component's time, under 16 ms a tick.
// Built with -DORVANE_BENCHMARKS=ON, run in the sandbox:
//   unshare -n -- scripts/sandbox build/<dir>/tests/ui/lumara/ui_lumara_benchmarks
//       --benchmark_filter='Mixer|BareTen'  (one line)
#include "lumara/link/LumaraMeters.h"
#include "lumara/model/LumaraInfo.h"
#include "tests/ui/lumara/LumaraBenchSession.h"
#include "ui/common/MeterComponent.h"
#include "ui/lumara/kit/LumaraDialogues.h"
#include "ui/lumara/mixer/MixerPanel.h"
#include "ui/lumara/mixer/Strip.h"

#include <benchmark/benchmark.h>

namespace {

using lumara_ui_test::BenchSession;

constexpr int ticksPerSecond = 30;

void paintInto(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, std::max(1, c.getWidth()), std::max(1, c.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
}

void MixerMeterTicks(benchmark::State& state)
{
    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    MixerPanel panel(fixture.get(), target, dialogues);
    panel.setSize(1145, 518);
    auto& info = GetLumaraInfo(fixture.get(), fixture.uid);
    const int stereo[] = { 2, 5, 6, 9, 12, 15, 19, 20, 21 };
    for (int p = 0; p < 9; ++p)
    {
        info.audioSources[std::size_t(stereo[p])].position.set(p);
        info.audioSources[std::size_t(stereo[p])].enabled.set(true);
    }
    target.set(fixture.uid);
    panel.built.set(true);
    auto& meters = fixture.get().GetLumaraMetersClient(fixture.uid);
    int round = 0;
    for (auto _ : state)
        for (int t = 0; t < ticksPerSecond; ++t, ++round)
        {
            for (int s : stereo)
                for (int v = 0; v < 4; ++v)
                    meters.channelLevels[0][std::size_t(s)][std::size_t(v)] = float((round * 7 + s + v) % 100) / 100.0f;
            for (int v = 0; v < 4; ++v)
                meters.overallLevels[std::size_t(v)] = float((round * 3 + v) % 100) / 100.0f;
            panel.timerCallback();
            for (int s : stereo)
                paintInto(*panel.strips[std::size_t(s)]->meter);
            paintInto(*panel.masterMeter);
        }
    state.SetItemsProcessed(state.iterations() * ticksPerSecond);
}

void BareTenRectangles(benchmark::State& state)
{
    struct Bare final : juce::Component
    {
        int round = 0;
        void paint(juce::Graphics& g) override
        {
            for (int i = 0; i < 10; ++i)
            {
                g.setColour(juce::Colour(0xff24ff00).withBrightness(float((round + i) % 10) / 10.0f));
                g.fillRect(i * 12, 0, 10, 204);
            }
        }
    };
    Bare bare;
    bare.setSize(120, 204);
    for (auto _ : state)
        for (int t = 0; t < ticksPerSecond; ++t)
        {
            ++bare.round;
            paintInto(bare);
        }
    state.SetItemsProcessed(state.iterations() * ticksPerSecond);
}

} // namespace

BENCHMARK(MixerMeterTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTenRectangles)->Unit(benchmark::kMillisecond);
