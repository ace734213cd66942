// The channel configuration's pads display on screen while the simulated
// console moves the 8 shown pads' progress at 20 Hz for 10 s (message-thread
// CPU and the longest gap between 10 ms ticks), beside a bare component
// repainting the changed box; and "Next channel" to the repainted page
// (median of 50), beside a bare component writing the selection and
// repainting. Each pair in one run. Not run by ctest.
#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "records/ShellViewTypes.h"
#include "session/OrvanePropertyEngine.h"
#include "sync/devices/Tidel.h"
#include "sync/records/ChannelRecords.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/records/PadRecords.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/Vocabulary.h"
#include "tests/ui/console/BenchMeasures.h"
#include "tests/ui/console/HidLinkedConsole.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"
#include "ui/console/channels/ChanConfigCompBase.h"
#include "ui/console/channels/ChanPadsDisplay.h"
#include "ui/console/channels/PageDots.h"
#include "ui/console/channels/SourceBlockMic.h"
#include "ui/console/channels/SourceSetupBase.h"
#include "ui/console/kit/buttons/BackArrowButton.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <vector>

// Runs four benchmarks, each on its own simulated console, built from a fixed property tree and
// linked to a client whose models feed the component being measured. benchTree fixes the starting
// state, LinkedConsole syncs it, and the models and then the component are built on linked.client,
// so they are torn down before the link they use. runProgress drives the two progress benchmarks:
// it writes on the console side, pumps the message loop and reads a paint count through a
// callback. timeSteps drives the two selection benchmarks through a press callback, which names
// the expected channel, and a moved test that ends the wait. Each pair shares its driver, so the
// loop's own cost is in both results.
enum class MXSUIMode : int;

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace SyncIds;
using console_bench::OnScreen;
using console_bench::threadCpuSeconds;

// A ValueTree is a handle to a shared node, so setting a property on the returned value changes
// the tree that was passed in.
juce::ValueTree child(juce::ValueTree root, const juce::Identifier& type, int index)
{
    return synctree::getChildOfTypeAtIndex(root, type, index);
}

// Every channel on a source the page shows a tile for, channel 0 selected,
// 24 named pads, bank 0.
juce::ValueTree benchTree()
{
    auto t = hidsim::FakeConsole::makeConsoleTree(3);
    // Indexed by channel: channel 4 gets source 7 and channel 8 gets source 9. No source appears
    // twice, so a step to another channel also changes the source, which the page benchmark's wait
    // relies on.
    constexpr int sources[] = { 0, 1, 2, 3, 7, 8, 10, 11, 9 };
    for (int c = 0; c < 9; ++c)
        child(t, CHANNEL, c).setProperty(channelInputSource, sources[c], nullptr);
    for (int s = 0; s < 4; ++s)
        child(t, INPUTSOURCE, s).setProperty(inputMicrophoneType, 2, nullptr).setProperty(inputType, 0, nullptr);
    // Types run from 1 to 5 and colours from 0 to 11, both repeating: pad 13 gets type 4 and
    // colour 1. Progress starts at 0.0, so the first write in runProgress, 0.05 for pad 0, is a
    // real change.
    for (int i = 0; i < 24; ++i)
        child(t.getChildWithName(SOUNDPADS), PAD, i)
            .setProperty(padName, "Pad_" + juce::String(i), nullptr)
            .setProperty(padType, 1 + i % 5, nullptr)
            .setProperty(padColourIndex, i % 12, nullptr)
            .setProperty(padProgress, 0.0, nullptr);
    t.getChildWithName(GUI).setProperty(selectedBank, 0, nullptr);
    // timeSteps' callbacks count on from this selection, so the first press goes to channel 1.
    t.getChildWithName(SYSTEM).setProperty(systemChannelSelected, 0, nullptr);
    return t;
}

// The simulated console on the virtual HID backend, synced over the HID link.
struct LinkedConsole : console_bench::HidLinkedConsole
{
    // Waits here so that the models built afterwards start from a link that has finished its first
    // exchange.
    LinkedConsole() : HidLinkedConsole(benchTree()) { awaitQuiet(); }
};

// 10 s of 10 ms ticks; every fifth, the console moves pads 0-7's progress.
void runProgress(benchmark::State& state, LinkedConsole& linked, const std::function<int()>& paints)
{
    // A change every 5 ticks of 10 ms is one per 50 ms, which makes 200 rounds of eight writes
    // over the run.
    constexpr int ticks = 1000, ticksPerChange = 5;
    auto* mm = juce::MessageManager::getInstance();
    auto pads = linked.console->tree().getChildWithName(SOUNDPADS);
    for (auto _ : state)
    {
        // Paints made while the component was being put on screen are left out by subtracting this
        // count at the end.
        const int paintsBefore = paints();
        const double cpuStart = threadCpuSeconds();
        const auto start = SteadyClock::now();
        auto last = start;
        double longestGapMs = 0.0;
        for (int n = 1; n <= ticks; ++n)
        {
            // The value climbs in steps of 0.05 and falls back to 0 when n reaches a multiple of
            // 100, once a second; the k term keeps the pads apart. At n = 95 pad 3 gets 0.953, at
            // n = 100 it gets 0.003. Successive values for a pad always differ, which matters
            // because a ValueTree sends no change message when a property is set to the value it
            // already has.
            if (n % ticksPerChange == 0)
                for (int k = 0; k < 8; ++k)
                    child(pads, PAD, k).setProperty(padProgress, double(n % 100) / 100.0 + k * 0.001, nullptr);
            // Due times are counted from the start, not from the previous tick, so one late tick
            // does not push back all that follow. A tick that is already overdue skips the pumping
            // and goes straight on.
            const auto due = start + std::chrono::milliseconds(10 * n);
            // The cast drops fractions, so 0.4 ms left would become 0; the floor of 1 still gives
            // the message loop a slice. The loop can return early or late, hence the clock is read
            // again each time.
            for (auto now = SteadyClock::now(); now < due; now = SteadyClock::now())
                mm->runDispatchLoopUntil(
                    std::max(1, int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())));
            const auto now = SteadyClock::now();
            // An undisturbed run stays near 10 ms. A callback that holds the message thread for 35
            // ms shows up here as a gap of at least 35 ms.
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        // UseManualTime makes the library report this value, so it has to be set in every
        // iteration.
        state.SetIterationTime(wall);
        // Share of one core: 2 s of thread time in 10 s of wall time gives 20. The console's
        // writes run on this same thread and are counted too, for the display and the anchor
        // alike.
        state.counters["msg_cpu_pct"] = 100.0 * (threadCpuSeconds() - cpuStart) / wall;
        state.counters["longest_gap_ms"] = longestGapMs;
        state.counters["paints"] = paints() - paintsBefore;
    }
}

// Holds what the pads display is constructed from. It has to be declared before the component that
// uses it, so that it is destroyed after it.
struct PadsModels
{
    explicit PadsModels(SyncMultiClient& c) : pads(c), bank(c, std::vector<juce::Identifier> { GUI }, selectedBank, 0)
    {
    }
    MxSyncTypes::SoundPads pads;
    SyncProperty<int> bank;
    sigslot::signal_st<bool> shown;
    Property_Base<MXSUIMode> uiMode { MXSUIMode(1) };
};

// Adds only a counter in front of the real paint, so the measured drawing stays that of the
// display itself. One call counts once, however many pads it redraws.
struct CountedPads final : ChanPadsDisplayMXS
{
    using ChanPadsDisplayMXS::ChanPadsDisplayMXS;
    void paint(juce::Graphics& g) override
    {
        ++painted;
        ChanPadsDisplayMXS::paint(g);
    }
    int painted = 0;
};

void BM_PadsDisplayProgressAt20Hz(benchmark::State& state)
{
    LinkedConsole linked;
    PadsModels m(linked.client);
    CountedPads display(m.pads, m.bank, m.shown, m.uiMode);
    OnScreen screen(display, 344, 317);
    // Lets the work caused by creating and showing the display settle before runProgress takes its
    // first readings.
    linked.awaitQuiet();
    runProgress(state, linked, [&] { return display.painted; });
}
// One iteration is already the full 10 s run; without the fixed count the library would choose how
// often to repeat it.
BENCHMARK(BM_PadsDisplayProgressAt20Hz)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The anchor: a bare component listening to the same eight pads and
// repainting the changed pad's box.
struct BareBoxes final : juce::Component, SyncPropertyBase<double>::Listener
{
    explicit BareBoxes(MxSyncTypes::SoundPads& pads)
    {
        // A pad the model does not have stays null here, and the destructor and OnChanged skip it
        // in the same way.
        for (int k = 0; k < 8; ++k)
            if ((shown[size_t(k)] = pads.GetPad(k)) != nullptr)
                shown[size_t(k)]->padProgress.AddListener(this);
    }
    // The pads model outlives this component, so its properties must not keep a pointer to a
    // destroyed listener. The shared pointers in shown keep the pads alive until the removal is
    // done.
    ~BareBoxes() override
    {
        for (auto& pad : shown)
            if (pad != nullptr)
                pad->padProgress.RemoveListener(this);
    }
    // The callback carries just the property, so the pad is found by comparing addresses. Only
    // that pad's box is marked dirty.
    void OnChanged(SyncPropertyBase<double>& p) override
    {
        for (int k = 0; k < 8; ++k)
            if (shown[size_t(k)] != nullptr && &shown[size_t(k)]->padProgress == &p)
                repaint(box(k));
    }
    // Two columns, four rows: k = 3 gives x 180, y 80. The last box, k = 7, ends at x 320, y 250,
    // inside the 344 by 317 area it is shown in.
    juce::Rectangle<int> box(int k) const { return { 20 + (k % 2) * 160, 20 + (k / 2) * 60, 140, 50 }; }
    // Fills all eight boxes on each call; the clip region confines the actual drawing to what was
    // marked dirty.
    void paint(juce::Graphics& g) override
    {
        ++painted;
        g.setColour(juce::Colour(0xFF5E5E5E));
        for (int k = 0; k < 8; ++k)
            g.fillRect(box(k));
    }
    std::array<std::shared_ptr<MxSyncTypes::Pad>, 8> shown;
    int painted = 0;
};

void BM_BareBoxesProgressAt20Hz(benchmark::State& state)
{
    LinkedConsole linked;
    PadsModels m(linked.client);
    BareBoxes boxes(m.pads);
    OnScreen screen(boxes, 344, 317);
    linked.awaitQuiet();
    runProgress(state, linked, [&] { return boxes.painted; });
}
BENCHMARK(BM_BareBoxesProgressAt20Hz)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// 50 presses, each timed from the press until the page, its input setup
// following the new channel, has been painted again.
template <typename Press, typename Moved>
void timeSteps(benchmark::State& state, juce::Component& painted, Press&& press, Moved&& moved)
{
    // press returns the channel it expects to reach, and moved is asked about that channel until
    // it agrees. The wait has no time limit, so the two callbacks must agree on how the selection
    // advances.
    auto* mm = juce::MessageManager::getInstance();
    std::vector<double> micros;
    for (auto _ : state)
    {
        micros.clear();
        for (int i = 0; i < 50; ++i)
        {
            const auto started = SteadyClock::now();
            const int target = press();
            // A time of 0 dispatches what is pending and returns, so the test is repeated without
            // adding a sleep to the measured time.
            while (!moved(target))
                mm->runDispatchLoopUntil(0);
            // Paints the component and its children into an image at once, so the cost of drawing
            // falls inside the timed span and no window is needed.
            auto image = painted.createComponentSnapshot(painted.getLocalBounds(), true, 1.0f);
            benchmark::DoNotOptimize(image);
            micros.push_back(std::chrono::duration<double, std::micro>(SteadyClock::now() - started).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    // With 50 sorted samples this is index 25, the upper of the two middle ones, and the next line
    // takes index 47, the 48th smallest.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[(micros.size() * 95) / 100];
}

// The flagship page with its real input setup, on the linked console.
struct FlagshipPage
{
    // The models are built on the client first, then the page, then the input setup, which takes a
    // signal from the page. The setup's two blocks must be created and installed before the setup
    // is moved into the page, because the local pointer is null after that.
    explicit FlagshipPage(LinkedConsole& l)
        : linked(l), current(l.client), network(l.client), radio(l.client), padsModels(l.client)
    {
        auto& c = l.client;
        page = std::make_unique<ChanConfigMXS>(c, shown, current, device, engine.usb2MainSelected, gui,
                                               engine.usb2HostedSupported, engine.channelProcessing,
                                               engine.usb2HostedProcessing, engine.usb2HostedFlagA,
                                               engine.usb2HostedFlagB, interaction);
        SourceSetupModels models { c,
                                   radio,
                                   page->hideColourSelector,
                                   engine.usb2HostedProductId,
                                   engine.sourceColour,
                                   engine.usb2MainSelected,
                                   colour,
                                   network,
                                   { padsModels.shown, padsModels.uiMode, tab, button, mix },
                                   "Mixara Studio",
                                   engine.channelProcessing,
                                   engine.usb2HostedProcessing,
                                   engine.hostedGain,
                                   engine.hostedOffset,
                                   engine.padAvailable,
                                   padsModels.shown,
                                   calling,
                                   slot };
        auto setup = std::make_unique<SourceSetupMXS>(models);
        setup->micBlock = std::make_unique<SourceBlockMicMXS>(
            c, engine.channelProcessing, engine.usb2HostedProcessing, engine.usb2MainSelected, engine.hostedGain,
            engine.hostedOffset, engine.sourceColour, radio, engine.currentSource, engine.currentInputMode, colour,
            engine.channelProcessing.microphoneType, clock);
        setup->padsDisplay = std::make_unique<ChanPadsDisplayMXS>(padsModels.pads, padsModels.bank, padsModels.shown,
                                                                  padsModels.uiMode);
        setup->Install(*setup->micBlock);
        setup->Install(*setup->padsDisplay);
        page->Install(std::move(setup), std::make_unique<juce::Component>(),
                      std::make_unique<PageDotsMXS>(c, page->colourChanged, page->sourceChannelChanged));
        page->BackToMainView();
        page->UpdateView();
        // Gives the snapshot in timeSteps an area to paint, the same size as the bare component it
        // is compared with.
        page->setBounds(0, 0, 780, 421);
        // Feeds the page's colour signal, which the page dots are also given, back into the page's
        // own handler.
        recolour = page->colourChanged.connect([this](juce::Colour col) { page->OnColourChanged(col); });
        l.awaitQuiet();
    }

    // Stand-ins for the property engine's outputs the tiles read.
    struct EngineValues
    {
        Property_Base<bool> usb2MainSelected { false }, usb2HostedSupported { false }, usb2HostedFlagA { false },
            usb2HostedFlagB { false }, hostedGain { false }, hostedOffset { false }, padAvailable { false };
        ProcessingProperties channelProcessing, usb2HostedProcessing;
        Property_Base<int> usb2HostedProductId { 65535 };
        Property_Base<juce::Colour> sourceColour { juce::Colour(0xFF59DD20) };
        Property_Base<InputSourceType> currentSource { InputSourceType {} };
        Property_Base<InputModeType> currentInputMode { InputModeType {} };
    };

    // Members are destroyed in reverse order, so the values handed to the page and its setup stand
    // above page, and recolour stands last: it disconnects before the page its lambda calls is
    // gone.
    LinkedConsole& linked;
    MxSyncTypes::CurrentChannel current;
    Mx2NetworkData network;
    MxSyncTypes::Radio radio;
    PadsModels padsModels;
    EngineValues engine;
    GUIInfo gui;
    ManualClock clock;
    // A separate signal from padsModels.shown: this one goes to the page, the other to the input
    // setup and the pads display.
    sigslot::signal<bool> shown;
    sigslot::signal_st<juce::Colour> colour;
    Property_Base<BaseSessionInfo::UID> device { BaseSessionInfo::UID(BaseSessionInfo::MixaraStudio, 1) };
    Property_Base<bool> interaction { true };
    Property_Base<ConfigTabType> tab { ConfigTabType(1) };
    Property_Base<ConfigButtonType> button { ConfigButtonType(0) };
    Property_Base<MixType> mix { MixType(0) };
    Property_Base<SIPUtils::SIPNavigation> calling;
    Property_Base<int> slot { -1 };
    std::unique_ptr<ChanConfigMXS> page;
    sigslot::scoped_connection recolour;
};

void BM_NextChannelToRepaintedPage(benchmark::State& state)
{
    LinkedConsole linked;
    FlagshipPage p(linked);
    auto& setup = *static_cast<SourceSetupBase*>(p.page->sourceSetup.get());
    timeSteps(
        state, *p.page,
        [&] {
            // Read before the click, so it is one past the old selection; channel 8 is followed by
            // 0. It must match where the page's button goes, or the wait would not end.
            const int next = (p.current.selectedChannel.Get() + 1) % 9;
            p.page->nextButton->triggerClick();
            return next;
        },
        [&](int next) {
            // The null test comes first because the last condition reads through boundChannel.
            // Selection alone is not enough: going from channel 3 to 4, once the page is bound to
            // channel 4 the setup must report source 7, and one still on source 3 keeps the wait
            // going.
            return p.page->boundChannel != nullptr && p.current.selectedChannel.Get() == next
                   && setup.BoundSource() == int(p.page->boundChannel->channelInputSource.Get());
        });
}
BENCHMARK(BM_NextChannelToRepaintedPage)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The anchor: a bare component of the page's size whose press writes the
// next selection and repaints.
void BM_BareComponentNextChannel(benchmark::State& state)
{
    LinkedConsole linked;
    MxSyncTypes::CurrentChannel current(linked.client);
    juce::TextButton next("Next channel");
    juce::Component bare;
    bare.setBounds(0, 0, 780, 421);
    bare.addAndMakeVisible(next);
    next.setBounds(428, 24, 22, 22);
    // triggerClick posts a message instead of calling this directly, so the handler runs while
    // timeSteps pumps the loop, and its cost is part of the measured step.
    next.onClick = [&] {
        current.selectedChannel.Set((current.selectedChannel.Get() + 1) % 9);
        bare.repaint();
    };
    timeSteps(
        state, bare,
        [&] {
            // Uses the same formula as the click handler and is worked out before the click is
            // handled, so both arrive at the same channel.
            const int target = (current.selectedChannel.Get() + 1) % 9;
            next.triggerClick();
            return target;
        },
        [&](int target) { return current.selectedChannel.Get() == target; });
}
BENCHMARK(BM_BareComponentNextChannel)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
