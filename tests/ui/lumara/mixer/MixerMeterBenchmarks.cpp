// The mixer view's meter tick with nine stereo strips and the master meter
// fed new levels, 30 ticks an iteration (one second of metering), each tick
// followed by a paint of every meter it moved; beside it a bare component
// painting ten rectangles at the same rate:
//   MixerMeterTicks     the panel's tick and its meters painted
//   BareTenRectangles   ten filled rectangles painted, nothing else
// And the same as a window gets it: 60 s of ticks (1,800), each followed by
// one frame, the window's image repainted over what the tick marked dirty
// (as a peer paints its invalid region), the whole view's tree included:
//   MixerMeterFrames        the panel at 1145 x 518
//   BareTenRectangleFrames  a bare component marking ten rectangles dirty
// with the message thread's share of the minute (cpuPercent), the longest
// tick (longestTickMs) and the pixels repainted a tick (pixelsPerTick).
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

#include <algorithm>
#include <chrono>
#include <functional>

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

const int stereo[] = { 2, 5, 6, 9, 12, 15, 19, 20, 21 };

// The panel bound to the bench console with nine stereo sources placed.
struct MeteredPanel
{
    MeteredPanel()
    {
        panel.setSize(1145, 518);
        auto& info = GetLumaraInfo(fixture.get(), fixture.uid);
        for (int p = 0; p < 9; ++p)
        {
            info.audioSources[std::size_t(stereo[p])].position.set(p);
            info.audioSources[std::size_t(stereo[p])].enabled.set(true);
        }
        target.set(fixture.uid);
        panel.built.set(true);
    }
    // New levels for every strip and the master, then the panel's tick.
    void tick()
    {
        for (int s : stereo)
            for (int v = 0; v < 4; ++v)
                meters.channelLevels[0][std::size_t(s)][std::size_t(v)] = float((round * 7 + s + v) % 100) / 100.0f;
        for (int v = 0; v < 4; ++v)
            meters.overallLevels[std::size_t(v)] = float((round * 3 + v) % 100) / 100.0f;
        ++round;
        panel.timerCallback();
    }

    BenchSession fixture;
    Property_Base<BaseSessionInfo::UID> target;
    LumaraDialogues dialogues;
    MixerPanel panel { fixture.get(), target, dialogues };
    LumaraMetersClient& meters = fixture.get().GetLumaraMetersClient(fixture.uid);
    int round = 0;
};

void MixerMeterTicks(benchmark::State& state)
{
    MeteredPanel metered;
    auto& panel = metered.panel;
    for (auto _ : state)
        for (int t = 0; t < ticksPerSecond; ++t)
        {
            metered.tick();
            for (int s : stereo)
                paintInto(*panel.strips[std::size_t(s)]->meter);
            paintInto(*panel.masterMeter);
        }
    state.SetItemsProcessed(state.iterations() * ticksPerSecond);
}

// Keeps what its component marks dirty instead of passing it up, as a
// window's peer collects the region it repaints at the next frame.
class DirtyRegion final : public juce::CachedComponentImage
{
public:
    explicit DirtyRegion(juce::Component& c) : owner(c) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        region.add(owner.getLocalBounds());
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        region.add(area);
        return false;
    }
    void releaseResources() override {}

    juce::RectangleList<int> region;

private:
    juce::Component& owner;
};

// A window's content: what its children mark dirty is painted into one kept
// image at each frame, clipped to that region.
class Window final
{
public:
    explicit Window(juce::Component& content)
    {
        host.setBounds(content.getLocalBounds());
        host.setOpaque(true);
        host.setVisible(true);
        host.addAndMakeVisible(content);
        dirty = new DirtyRegion(host);
        host.setCachedComponentImage(dirty); // the host owns it
        image = juce::Image(juce::Image::RGB, host.getWidth(), host.getHeight(), true, juce::SoftwareImageType());
        dirty->region = host.getLocalBounds();
        frame();
    }
    ~Window()
    {
        host.setCachedComponentImage(nullptr);
        host.removeAllChildren();
    }
    void frame()
    {
        if (dirty->region.isEmpty())
            return;
        for (const auto& r : dirty->region)
            paintedPixels += double(r.getWidth()) * double(r.getHeight());
        juce::LowLevelGraphicsSoftwareRenderer context(image, {}, dirty->region);
        juce::Graphics g(context);
        host.paintEntireComponent(g, true);
        dirty->region.clear();
    }

    double paintedPixels = 0;

private:
    juce::Component host;
    DirtyRegion* dirty = nullptr;
    juce::Image image;
};

constexpr int ticksPerMinute = 60 * ticksPerSecond;

// One iteration: a minute's ticks, each with its frame, timed one by one.
void minuteOfFrames(benchmark::State& state, const std::function<void()>& tick, Window& window)
{
    double longest = 0, total = 0;
    window.paintedPixels = 0;
    for (auto _ : state)
        for (int t = 0; t < ticksPerMinute; ++t)
        {
            const auto began = std::chrono::steady_clock::now();
            tick();
            window.frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            longest = std::max(longest, ms);
            total += ms;
        }
    state.SetItemsProcessed(state.iterations() * ticksPerMinute);
    state.counters["tickMs"] = total / double(state.iterations() * ticksPerMinute);
    state.counters["longestTickMs"] = longest;
    state.counters["pixelsPerTick"] = window.paintedPixels / double(state.iterations() * ticksPerMinute);
    state.counters["cpuPercent"] = total / double(state.iterations()) / 600.0; // of 60,000 ms
}

void MixerMeterFrames(benchmark::State& state)
{
    MeteredPanel metered;
    Window window(metered.panel);
    minuteOfFrames(
        state, [&] { metered.tick(); }, window);
}

// Ten bars of a changing colour, each marked dirty on its own.
struct TenBars final : juce::Component
{
    TenBars() { setOpaque(true); }
    void tick()
    {
        ++round;
        for (int i = 0; i < 10; ++i)
            repaint(bar(i));
    }
    static juce::Rectangle<int> bar(int i) { return { i * 12, 0, 10, 204 }; }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        for (int i = 0; i < 10; ++i)
        {
            g.setColour(juce::Colour(0xff24ff00).withBrightness(float((round + i) % 10) / 10.0f));
            g.fillRect(bar(i));
        }
    }
    int round = 0;
};

void BareTenRectangleFrames(benchmark::State& state)
{
    TenBars bars;
    bars.setSize(1145, 518);
    Window window(bars);
    minuteOfFrames(
        state, [&] { bars.tick(); }, window);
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
BENCHMARK(MixerMeterFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareTenRectangleFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
