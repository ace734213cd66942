// The eight Mx control sets and the master processors page, from
// construction to their first paint, beside a bare component holding as many
// JUCE rotary sliders drawing their arcs; and a drag of the compressor's
// threshold, each mouse event until its value is in the simulated console's
// tree, beside a bare JUCE slider writing the same synced property. Not run
// by ctest. The channel's processor page from construction to its first
// paint beside a bare component with as many descendants; the equaliser
// curve painted at each of 200 gain events of a drag beside a bare component
// stroking a precomputed path of the same points.
#include "ui/console/processing/controls/CompressorControls.h"
#include "ui/console/processing/controls/DeEssControls.h"
#include "ui/console/processing/controls/EQControls.h"
#include "ui/console/processing/controls/ExciterControls.h"
#include "ui/console/processing/controls/HighPassControls.h"
#include "ui/console/processing/controls/NoiseGateControls.h"
#include "ui/console/processing/controls/PanningControls.h"
#include "ui/console/processing/master/MasterProcessors.h"
#include "ui/console/processing/processors/ZarnexProcessingUI.h"

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "sync/bridges/ChannelBridges.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/Vocabulary.h"
#include "tests/support/JuceBenchmarkMain.h"
#include "tests/ui/console/HidLinkedConsole.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The rotaries of the eight sets (35) and the page's five knobs.
constexpr int knobCount = 40;

// State the control sets and pages are built on. The client is declared before the MasterChannel
// made from it, so the MasterChannel is destroyed first.
struct Models
{
    Models()
    {
        // The root and its two child nodes are in the client's tree before the MasterChannel is
        // constructed on that client.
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
    // Built outside the loop, so the models' construction is not timed; the controls are built,
    // painted and destroyed inside it.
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
        // Four columns at a 270 by 240 pitch: index 5 lands in column 1, row 1, at (270, 240). The
        // second row ends at y = 470, just above the popup at 480.
        for (int i = 0; i < 8; ++i)
        {
            sets[i]->setBounds((i % 4) * 270, (i / 4) * 240, 260, 230);
            host.addAndMakeVisible(*sets[i]);
        }
        popup.setBounds(0, 480, 1100, 422);
        popup.setVisible(true);
        host.addAndMakeVisible(popup);
        // The snapshot paints the whole component tree synchronously into an image, so neither a
        // window nor the message loop is needed to reach the first paint.
        auto image = host.createComponentSnapshot(host.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
// Thirty repetitions are reduced to their aggregates, so the spread is reported without a row for
// each run.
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
        // The vector owns the sliders, as addAndMakeVisible takes no ownership. Being declared
        // after the host, it is destroyed first, while the parent still exists.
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

// Counts the components below c at every depth, without c itself. A leaf gives 0; a component with
// one child that has two children gives 3.
int descendants(const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + descendants(*child);
    return n;
}

void BM_ZarnexPageToFirstPaint(benchmark::State& state)
{
    Models m;
    Property_Base<ChannelProcessorType> type { ChannelProcessorType::None };
    sigslot::signal_st<> clicked;
    Property_Base<bool> sixty;
    // Starts from default parameters, changes four fields and publishes them in a single set,
    // before timing begins.
    m.channel.channel.fx.compressor.set([] {
        CompressorParams r;
        r.mode = 2;
        r.enabled = true;
        r.threshold = -20.0f;
        r.ratio = 3.0f;
        return r;
    }());
    for (auto _ : state)
    {
        ZarnexProcessingMx page(type, m.client, clicked, m.split, m.gui, m.usb2, m.channel, m.hosted, m.supported,
                                sixty);
        page.setSize(735, 346);
        // The page is constructed while the type is None and switched afterwards, so the measured
        // time covers the switch to the compressor as well as construction and paint.
        type.set(ChannelProcessorType::Compressor);
        auto image = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
        // Counted while the compressor is selected, so its components are included. Each iteration
        // overwrites the counter with the same kind of count.
        state.counters["descendants"] = descendants(page);
        // Back to None, so that the next page also starts from None and its switch to the
        // compressor is again a change of value.
        type.set(ChannelProcessorType::None);
    }
}
BENCHMARK(BM_ZarnexPageToFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);

void BM_BareComponentsToFirstPaint(benchmark::State& state)
{
    // As many as the page holds (its counter above).
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        juce::Component page;
        page.setSize(735, 346);
        std::vector<std::unique_ptr<juce::Component>> children;
        for (int i = 0; i < count; ++i)
        {
            children.push_back(std::make_unique<juce::Component>());
            // Scatters the children while keeping them inside the page: x stays below 700 and y
            // below 300, so a 30 pixel square ends by 729 and 329 at most. Child 19 sits at (3,
            // 137).
            children.back()->setBounds((i * 37) % 700, (i * 23) % 300, 30, 30);
            page.addAndMakeVisible(*children.back());
        }
        auto image = page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize(image);
    }
}
// The argument reaches the function as state.range(0). It is a fixed number, so it has to be
// edited by hand when the page's descendants counter changes.
BENCHMARK(BM_BareComponentsToFirstPaint)
    ->Arg(140)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

// Each iteration: one of 200 gain events, then the curve's paint.
void BM_EqGraphPaintDuringGainDrag(benchmark::State& state)
{
    EqGraph graph(juce::Colour(0xffbdff00));
    graph.setSize(235, 237);
    graph.lowOn.set(true);
    graph.midOn.set(true);
    graph.highOn.set(true);
    graph.lowFrequency.set(100.0f);
    graph.midFrequency.set(1000.0f);
    graph.highFrequency.set(8000.0f);
    // Iterates over addresses so that set acts on the graph's own properties and not on copies.
    for (auto* q : { &graph.lowQ, &graph.midQ, &graph.highQ })
        q->set(0.7f);
    juce::Image image(juce::Image::ARGB, 235, 237, true);
    int event = 0;
    for (auto _ : state)
    {
        // Sweeps from -12 at event 0 to +12 at event 199, about 0.12 per event, so each set
        // differs from the one before and the graph never sees a repeated gain.
        graph.midGain.set(-12.0f + 24.0f * static_cast<float>(event++ % 200) / 199.0f);
        juce::Graphics g(image);
        // Painted directly into one reused image of the graph's size, which keeps image allocation
        // out of the loop.
        graph.paint(g);
    }
}
// The fixed 200 iterations match the sweep's length, so each repetition covers the whole gain
// range once.
BENCHMARK(BM_EqGraphPaintDuringGainDrag)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

void BM_PrecomputedPathStroke(benchmark::State& state)
{
    // Used only to compute the path's points before timing; this graph is never painted.
    EqGraph graph(juce::Colour(0xffbdff00));
    graph.midOn.set(true);
    graph.midFrequency.set(1000.0f);
    graph.midQ.set(0.7f);
    graph.midGain.set(6.0f);
    juce::Path path;
    for (int x = 0; x <= 235; ++x)
    {
        // The magnitude is floored at 1e-5, which is -100 dB, so log10 never receives zero.
        const float db = 20.0f
                         * std::log10(std::max(graph.GetMagnitude(float(curvegraph::frequencyAt(x, 235))), 1e-5f));
        // Maps 36 dB onto the 237 pixel height with 0 dB in the middle: +6 dB gives 118.5 - 39.5 =
        // 79, and +18 dB reaches the top edge.
        const float y = 118.5f - db * 237.0f / 36.0f;
        if (x == 0)
            path.startNewSubPath(0.0f, y);
        else
            path.lineTo(float(x), y);
    }
    juce::Image image(juce::Image::ARGB, 235, 237, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        g.setColour(juce::Colour(0xffbdff00));
        g.strokePath(path, juce::PathStrokeType(2.0f));
    }
}
BENCHMARK(BM_PrecomputedPathStroke)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true);

// A console simulated on the virtual HID backend, synced over the HID link,
// its channel 3 bridged into a processing model the way the engine binds it.
struct LinkedConsole : console_bench::HidLinkedConsole
{
    // The bridge is enabled and its first exchange allowed to finish here, so a benchmark starts
    // with the link at rest.
    LinkedConsole()
    {
        bridge = std::make_unique<ChannelSyncTreeBridge>(client, processing.channel, channel);
        bridge->enabled.set(true);
        settle();
    }
    // Drops the bridge while the processing model and the base's client it was built on are still
    // alive.
    ~LinkedConsole() { bridge.reset(); }

    // Runs the message loop in 50 ms slices until a slice passes with no further change applied by
    // the console. The starting value of last is the largest size_t, so at least one slice runs.
    // If the counter goes from 7 to 9 in the first slice and stays at 9 in the second, it returns
    // after two.
    void settle()
    {
        for (std::size_t last = ~std::size_t {}; last != console->counters().changesApplied;)
        {
            last = console->counters().changesApplied;
            juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        }
    }

    // Reads the console's tree and not the client's, so a new value shows up here only after it
    // has crossed the link.
    float stored() const
    {
        return static_cast<float>(synctree::getChildOfTypeAtIndex(console->tree(), SyncIds::CHANNEL, channel)
                                      .getProperty(SyncIds::compressorThreshold));
    }

    // Used both to bind the bridge and to look up the channel in stored(); the two must agree or a
    // drag would wait on another channel's value.
    static constexpr int channel = 3;
    ProcessingProperties processing, hosted;
    Property_Base<bool> usb2, supported;
    std::unique_ptr<ChannelSyncTreeBridge> bridge;
};

// 200 drag events over a knob (one 0.01 step each, up then down), each timed
// from the event to its value in the console's tree.
constexpr int dragEvents = 200;

// Drives the knob through its mouse handlers and pumps the message loop until the console's tree
// holds the same value. The knob's value and the stored threshold must share one scale, and at
// least one iteration must run, since the percentiles index into the samples.
void dragAndTime(benchmark::State& state, LinkedConsole& linked, juce::Slider& knob)
{
    auto* mm = juce::MessageManager::getInstance();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    // Every event carries the knob's centre as its mouse-down position, so drag distances are
    // measured from there.
    const auto event = [&](juce::Point<float> at, bool dragged) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob,
                                &knob, now, centre, now, 1, dragged);
    };
    std::vector<double> micros;
    int moved = 0;
    for (auto _ : state)
    {
        // The synchronous notification sends the reset out before settle() waits for it, so its
        // traffic is not counted against the first drag event.
        knob.setValue(0.0, juce::sendNotificationSync);
        linked.settle();
        knob.mouseDown(event(centre, false));
        // Cleared for each iteration, so the counters below describe the last iteration's 200
        // events.
        micros.clear();
        moved = 0;
        for (int i = 1; i <= dragEvents; ++i)
        {
            // A vertical drag: a pixel per step of the knob's sensitivity.
            const int step = i <= dragEvents / 2 ? i : dragEvents - i;
            // Steps rise from 1 to 100, then fall from 99 to 0. With JUCE's default of 250 pixels
            // for the full range, 2.5 pixels move the bare slider by 0.01: step 40 is 100 pixels
            // up, or 0.40.
            const auto at = centre.translated(0.0f, -static_cast<float>(step) * 2.5f);
            const auto started = std::chrono::steady_clock::now();
            const auto before = knob.getValue();
            knob.mouseDrag(event(at, true));
            const auto wanted = static_cast<float>(knob.getValue());
            moved += knob.getValue() != before ? 1 : 0;
            // The tolerance absorbs float conversion yet is far below one 0.01 step. An event that
            // leaves the value unchanged finds it already stored and ends at once.
            while (std::abs(linked.stored() - wanted) > 1e-6f)
                mm->runDispatchLoopUntil(0);
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
        }
        knob.mouseUp(event(centre, true));
    }
    std::sort(micros.begin(), micros.end());
    // With 200 sorted samples the median is taken at index 100 and the 95th percentile at index
    // 190.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[(micros.size() * 95) / 100];
    state.counters["events_moving"] = moved; // events that changed the value
}

void BM_ThresholdDragToConsoleTree(benchmark::State& state)
{
    LinkedConsole linked;
    CompressorControlsMx compressor(linked.processing, linked.hosted, linked.usb2, linked.supported);
    // Laid out before the drag, because the events are placed relative to the knob's centre.
    compressor.setBounds(0, 0, 300, 250);
    auto compressorParams = linked.processing.channel.fx.compressor.get();
    compressorParams.enabled = true;
    linked.processing.channel.fx.compressor.set(compressorParams);
    linked.settle();
    dragAndTime(state, linked, *compressor.threshold);
}
// Real time is used because an event's time includes waiting on the link. An iteration also
// contains the reset and its settling, so the latency of a single event is in the counters.
BENCHMARK(BM_ThresholdDragToConsoleTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareSliderDragToConsoleTree(benchmark::State& state)
{
    LinkedConsole linked;
    juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange(0.0, 1.0, 0.01);
    knob.setBounds(0, 0, 58, 58);
    auto& threshold = linked.bridge->effects.compressor.compressorThreshold;
    // Writes the bridge's synced property straight from the slider's callback, so the same link
    // and the same wait are timed without the control set in between.
    knob.onValueChange = [&] { threshold.Set(static_cast<float>(knob.getValue())); };
    dragAndTime(state, linked, knob);
}
BENCHMARK(BM_BareSliderDragToConsoleTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return testing_support::runJuceBenchmarks(argc, argv);
}
