// The console device page's factory per model on the program's session over
// the virtual HID backend, beside a bare component adding as many children
// and decoding the input setup's pictures; a strip drop's channel exchange to
// the fake console's tree beside the same writes by Set. Not run by ctest.
#include "sync/records/ChannelRecords.h"
#include "sync/records/InputSourceRecords.h"
#include "sync/tree/Vocabulary.h"
#include "tests/session/ProgramSessionFixture.h"
#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/console/device/DevicePageInputs.h"

#include "tools/FakeConsole.h"
#include "ui/console/device/ChanStripDropTarget.h"
#include "ui/console/device/SourcePictures.h"
#include "update/manifest/RequiredFirmwareVersions.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

// A device to plug in. The serial and product id together make its id, and inputSetup tells the
// bare anchor whether to decode the input setup's pictures as well.
struct Model
{
    std::uint16_t productId, release;
    const char* serial;
    bool inputSetup;
};

// The last two share product id 56 and differ in release, 0x0114 against 0x0115; separate serials
// keep their ids apart.
constexpr std::array<Model, 4> models { { { 48, 0x0100, "B-48", true },
                                          { 79, 0x0100, "B-79", true },
                                          { 56, 0x0114, "B-56L", false },
                                          { 56, 0x0115, "B-56", false } } };

// Borrows the test fixture's session outside a test run: start and stop call SetUp and TearDown by
// hand, and the empty TestBody is there because the base class cannot be instantiated without one.
struct Bench : session_test::ProgramSessionFixture
{
    void TestBody() override {}

    // Plugs in all the models whichever one is to be timed, so the benchmarks differ in the device
    // chosen and not in what the session holds. The inputs need the program, which exists after
    // SetUp, and the page is made from the inputs.
    void start()
    {
        SetUp();
        inputs = std::make_unique<device_page_test::PageInputs>(*program);
        for (const auto& m : models)
        {
            auto desc = hidsim::FakeConsole::consoleDescription(m.serial);
            desc.productId = m.productId;
            desc.releaseNumber = m.release;
            consoles.push_back(std::make_shared<hidsim::FakeConsole>(hidsim::FakeConsole::makeConsoleTree()));
            units.push_back(plug(desc, consoles.back()));
            // Pushed in the order of models, so one index picks the model and its uid.
            uids.push_back(BaseSessionInfo::UID(deviceKindForProductId(m.productId), idOf(m.productId, m.serial)));
        }
        tick();
        tick();
        page = inputs->makePage();
        page->setBounds(0, 0, 1000, 600);
    }

    // Undoes start in reverse: the page, then the inputs it was made from, then the session the
    // inputs refer to.
    void stop()
    {
        page.reset();
        inputs.reset();
        TearDown();
    }

    std::unique_ptr<device_page_test::PageInputs> inputs;
    std::vector<std::shared_ptr<hidsim::FakeConsole>> consoles;
    std::vector<hidsim::UnitHandle> units;
    std::vector<BaseSessionInfo::UID> uids;
    std::unique_ptr<MXSSettings> page;
};

// Counts at all depths but leaves out the component itself. Two children, one of which has three
// of its own, give 5.
int countDescendants(const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
        n += 1 + countDescendants(*child);
    return n;
}

void BM_OnCurrentDeviceChanged(benchmark::State& state)
{
    const auto index = std::size_t(state.range(0));
    Bench bench;
    bench.start();
    // Starting the session and plugging the consoles lie outside the timed loop.
    auto& page = *bench.page;
    for (auto _ : state)
    {
        page.OnCurrentDeviceChanged(bench.uids[index]);
        benchmark::DoNotOptimize(page.homePage.get());
    }
    // Counted after the loop, so it describes the page as the last iteration left it.
    state.counters["children"] = countDescendants(page);
    state.SetLabel((juce::String(models[index].productId) + " 0x" + juce::String::toHexString(models[index].release))
                       .toStdString());
    bench.stop();
}

// As many children as the model's pages hold, and for a model with the
// input setup its pictures: 16 sources, per strip a cog, cross and ring, the
// three link symbols.
void BM_BareComponentAnchor(benchmark::State& state)
{
    const auto index = std::size_t(state.range(0));
    int children = 0;
    {
        // The session is needed just to count the children. The scope closes it before the timing
        // starts, so the anchor runs without a session beside it.
        Bench bench;
        bench.start();
        bench.page->OnCurrentDeviceChanged(bench.uids[index]);
        children = countDescendants(*bench.page);
        bench.stop();
    }
    for (auto _ : state)
    {
        // Built and destroyed within the iteration, so the time includes taking the components
        // down. The host is declared before its children's owner, so the children go first and
        // leave a parent that still exists.
        juce::Component host;
        host.setBounds(0, 0, 1000, 600);
        std::vector<std::unique_ptr<juce::Component>> owned;
        owned.reserve(std::size_t(children));
        for (int i = 0; i < children; ++i)
        {
            owned.push_back(std::make_unique<juce::Component>());
            // The remainder keeps x within the host's width of 1000 however many children there
            // are.
            owned.back()->setBounds(i % 1000, 0, 10, 10);
            host.addAndMakeVisible(*owned.back());
        }
        std::vector<std::unique_ptr<juce::Drawable>> pictures;
        if (models[index].inputSetup)
        {
            // Four numbered inputs and types 7 to 18 make the 16 sources; with nine strips of
            // three pictures and three link symbols that is 46 per iteration.
            for (int n = 1; n <= 4; ++n)
                pictures.push_back(SourcePictures::numberedInput(n));
            for (int t = 7; t <= 18; ++t)
                pictures.push_back(SourcePictures::ofSource(t));
            for (int s = 0; s < 9; ++s)
            {
                pictures.push_back(SourcePictures::cog());
                pictures.push_back(SourcePictures::cross());
                pictures.push_back(SourcePictures::pickerRing());
            }
            for (int l = 0; l < 3; ++l)
                pictures.push_back(SourcePictures::linkSymbol());
        }
        benchmark::DoNotOptimize(pictures.data());
    }
    state.counters["children"] = children;
    state.SetLabel((juce::String(models[index].productId) + " 0x" + juce::String::toHexString(models[index].release))
                       .toStdString());
}

// The argument is an index into models, so a model added there gets its benchmarks without a
// change here. Of the 30 repetitions just the aggregates are printed.
void perModel(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < int(models.size()); ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond)->Repetitions(30)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_OnCurrentDeviceChanged)->Apply(perModel);
BENCHMARK(BM_BareComponentAnchor)->Apply(perModel);

// Channel 3's strip dropped on channel 8's (the exchange the drop makes,
// SwapChannels) beside the same writes by Set on properties bound once,
// each timed from the drop or first write until the last exchanged value is
// in the fake console's tree, and the messages the console received.
struct SwapBench : session_test::ProgramSessionFixture
{
    // Counted from zero, so 2 is channel 3 and 7 is channel 8.
    static constexpr int from = 2, to = 7;

    void TestBody() override {}

    // Brings the console to a known state with the two channels ready to be exchanged. It answers
    // false as soon as a wait runs out, with some members still unset; stop has to be called in
    // that case too, and copes with it.
    bool start()
    {
        firmwareTables.setRequiredFirmwareVersions(consoleFirmwareTable({ 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }));
        SetUp();
        inputs = std::make_unique<device_page_test::PageInputs>(*program);
        console = std::make_shared<hidsim::FakeConsole>(hidsim::FakeConsole::makeConsoleTree());
        unit = plug(hidsim::FakeConsole::consoleDescription("B-48"), console);
        tick();
        tick();
        const BaseSessionInfo::UID uid(deviceKindForProductId(48), idOf(48, "B-48"));
        program->FindDevice(uid)->info.console.consoleFlag.set(true);
        // The second wait is not begun when the first fails. Channels must have reached the
        // client's tree before the properties below are bound to it.
        if (!until([&] { return program->FindDevice(uid)->info.console.commsActive.get(); })
            || !until([&] { return inputs->client.tree.getChildWithName(SyncIds::CHANNEL).isValid(); }))
            return false;
        for (int c = 0; c < 9; ++c)
            channels.push_back(std::make_unique<MxSyncTypes::Channel>(inputs->client, c));
        for (int s = 0; s < 19; ++s)
            sources.push_back(std::make_unique<MxSyncTypes::InputSource>(inputs->client, s));
        // Channel 3 holds source 0, channel 8 source 9, the rest none.
        for (int c = 0; c < 9; ++c)
        {
            int source = -1;
            if (c == from)
                source = 0;
            else if (c == to)
                source = 9;
            // Written straight into the console's own tree, so the values still have to travel to
            // the program; -1 stands for no source.
            consoleNode(SyncIds::CHANNEL, c).setProperty(SyncIds::channelInputSource, source, nullptr);
        }
        // The drop reads the source through the program's property, so starting before 0 and 9
        // have arrived would send an old one.
        if (!until([&] {
                return int(channels[from]->channelInputSource.Get()) == 0
                       && int(channels[to]->channelInputSource.Get()) == 9;
            }))
            return false;
        // One channel's names serve for both sides of the exchange, since all the channels are of
        // the same type.
        channels[0]->forEach([&](auto& p) { channelNames.push_back(p.getPropertyName()); });
        const auto effects = effectsNode(from);
        for (int i = 0; i < effects.getNumProperties(); ++i)
            if (effects.getPropertyName(i) != juce::Identifier("effectsIdx"))
                effectNames.push_back(effects.getPropertyName(i));
        target = std::make_unique<ChanStripDropTarget>(highlight, inputs->client, *channels[to], channels, sources, to);
        // Twice there and back, so the console holds what the program writes.
        for (int i = 0; i < 2; ++i)
            if (!dropAndWait())
                return false;
        return true;
    }

    // The drop target goes first because it was built on the channels, the sources and the client.
    // The bound properties go next, before the inputs that hold their client, and the session
    // last.
    void stop()
    {
        target.reset();
        sources.clear();
        channels.clear();
        inputs.reset();
        TearDown();
    }

    // Flushes the backend while it waits, so traffic between program and console keeps moving; the
    // result must be looked at, as a time-out is reported by false alone.
    [[nodiscard]] bool until(const std::function<bool()>& c)
    {
        return testing_support::pumpFlushingUntil(backend, c, testing_support::boundedWaitMs(10000));
    }

    juce::ValueTree consoleNode(const juce::Identifier& type, int index)
    {
        return synctree::getChildOfTypeAtIndex(console->tree(), type, index);
    }
    juce::ValueTree effectsNode(int c) { return consoleNode(SyncIds::EFFECTS_PARAMETERS, c); }
    juce::ValueTree faderNode(int c)
    {
        // Faders lie one level deeper than channels and effects, under the physical interface's
        // node.
        return synctree::getChildOfTypeAtIndex(console->tree().getChildWithName(SyncIds::PHYSICALINTERFACE),
                                               SyncIds::FADER, c);
    }

    // Numbers compared as numbers (the program writes floats), flags as flags.
    static bool same(const juce::var& a, const juce::var& b)
    {
        // A flag on either side makes both be compared as flags, so true equals 1. Numbers may
        // differ by less than 1e-4: 0.1 sent as a float comes back as about 0.1000000015 and still
        // counts as the same. Anything else is compared as text.
        if (a.isBool() || b.isBool())
            return bool(a) == bool(b);
        const bool numbers = (a.isInt() || a.isInt64() || a.isDouble()) && (b.isInt() || b.isInt64() || b.isDouble());
        return numbers ? std::abs(double(a) - double(b)) < 1e-4 : a.toString() == b.toString();
    }

    // The node shares its data with the console's tree, so reading it later gives the value of
    // that moment, while value is fixed when the entry is made.
    struct Expected
    {
        juce::ValueTree node;
        juce::Identifier name;
        juce::var value;
    };

    // What the console's tree holds once the two channels are exchanged:
    // the channel records and voice effects swapped, and channel 8, which
    // has no fader, given channel 3's level.
    std::vector<Expected> afterSwap()
    {
        std::vector<Expected> e;
        const auto exchange = [&](juce::ValueTree a, juce::ValueTree b, const std::vector<juce::Identifier>& names) {
            for (const auto& n : names)
            {
                // Both values are read here, so the list has to be made before the swap starts.
                // Made afterwards it would describe the swap back.
                e.push_back({ a, n, b.getProperty(n) });
                e.push_back({ b, n, a.getProperty(n) });
            }
        };
        exchange(consoleNode(SyncIds::CHANNEL, from), consoleNode(SyncIds::CHANNEL, to), channelNames);
        exchange(effectsNode(from), effectsNode(to), effectNames);
        // One entry, not two: channel 3's own level is not expected to change.
        e.push_back({ faderNode(to), SyncIds::faderLevel, faderNode(from).getProperty(SyncIds::faderLevel) });
        return e;
    }

    // Looks at all the entries afresh each time, so the values must hold at the same moment. An
    // entry whose value was already right does not delay the answer unless the swap disturbs it.
    bool arrived(const std::vector<Expected>& expected) const
    {
        for (const auto& x : expected)
            if (!same(x.node.getProperty(x.name), x.value))
                return false;
        return true;
    }

    // Runs change() and answers the seconds until expected is in the
    // console's tree (negative on a time-out).
    double timeUntilArrived(const std::function<void()>& change, const std::vector<Expected>& expected)
    {
        auto* mm = juce::MessageManager::getInstance();
        // The clock starts before the change, so the time spent making the writes is included.
        const auto started = std::chrono::steady_clock::now();
        change();
        for (;;)
        {
            // What has been written is delivered and applied before each look, and the first look
            // comes before the message loop gets a turn, so a change that needs no messages is not
            // charged for one.
            backend.flush();
            console->processPending();
            if (arrived(expected))
                break;
            // Checked after arrival, so values that come in on the last round still count as
            // arrived.
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10))
                return -1.0;
            // A turn of the message loop lets posted work run, which may send more before the next
            // look.
            mm->runDispatchLoopUntil(0);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    void drop()
    {
        // Read at each drop because the swap changes it: the description is chan_2_0 at first and
        // chan_2_9 after one exchange.
        const auto source = juce::String(int(channels[from]->channelInputSource.Get()));
        target->itemDropped({ "chan_" + juce::String(from) + "_" + source, nullptr, {} });
    }

    bool dropAndWait()
    {
        // afterSwap is an argument and so is worked out before the drop runs. settle stands first
        // in the return so that it runs even when the drop timed out.
        const bool ok = timeUntilArrived([&] { drop(); }, afterSwap()) >= 0.0;
        return settle() && ok;
    }

    // Until whatever the program still sends has been applied; false when
    // the message loop stalls first.
    [[nodiscard]] bool settle()
    {
        // Applying a message can lead to another being posted, so flushing, pumping and applying
        // are repeated for three rounds.
        for (int i = 0; i < 3; ++i)
        {
            backend.flush();
            if (!testing_support::pumpPosted())
                return false;
            console->processPending();
        }
        return true;
    }

    std::unique_ptr<device_page_test::PageInputs> inputs;
    std::shared_ptr<hidsim::FakeConsole> console;
    hidsim::UnitHandle unit;
    ChannelList channels;
    InputSourceList sources;
    std::vector<juce::Identifier> channelNames, effectNames;
    Property_Base<bool> highlight { false };
    // Declared last, so it is destroyed before the channels, sources and highlight it was given,
    // even without stop.
    std::unique_ptr<ChanStripDropTarget> target;
};

// Times each swap by hand; the message count is per swap.
void timeSwaps(benchmark::State& state, SwapBench& bench, const std::function<void()>& swap)
{
    std::size_t messages = 0, changed = 0;
    for (auto _ : state)
    {
        // Made anew for each iteration, since every swap turns the last one round and the expected
        // values with it.
        const auto expected = bench.afterSwap();
        // Done before the swap, so it counts the values that have yet to change. Those already
        // equal on both channels add nothing.
        for (const auto& x : expected)
            changed += SwapBench::same(x.node.getProperty(x.name), x.value) ? 0 : 1;
        // Taken outside the clock, as is the difference below.
        const auto before = bench.console->receivedMessages().size();
        const auto seconds = bench.timeUntilArrived(swap, expected);
        if (seconds < 0.0)
        {
            state.SkipWithError("the swap did not reach the console");
            break;
        }
        // The measured seconds are handed over here, before settle, so waiting for stragglers is
        // not part of the time.
        state.SetIterationTime(seconds);
        if (!bench.settle())
        {
            state.SkipWithError("the message loop stalled after the swap");
            break;
        }
        // Added after settle, so messages that followed the last awaited value are counted with
        // the swap that caused them.
        messages += bench.console->receivedMessages().size() - before;
    }
    // Kept as a total and divided by the iterations when reported.
    state.counters["messages"] = benchmark::Counter(double(messages), benchmark::Counter::kAvgIterations);
    // Console values the swap changes, of all it looks at.
    state.counters["values_changed"] = benchmark::Counter(double(changed), benchmark::Counter::kAvgIterations);
    state.counters["values_watched"] = double(bench.afterSwap().size());
}

void BM_StripDropSwapToConsoleTree(benchmark::State& state)
{
    SwapBench bench;
    // The clock covers the whole drop handler, from building the description to the last value's
    // arrival.
    if (bench.start())
        timeSwaps(state, bench, [&] { bench.drop(); });
    else
        state.SkipWithError("no console");
    bench.stop();
}

// The writes the exchange makes, in its order, on properties bound before
// the clock starts: the source freed and the two assigned, every other
// channel property and voice effect swapped, channel 8's fader set.
void BM_SetSwapToConsoleTree(benchmark::State& state)
{
    SwapBench bench;
    if (!bench.start())
    {
        state.SkipWithError("no console");
        bench.stop();
        return;
    }
    // The properties go before the session's client does.
    {
        auto& client = bench.inputs->client;
        auto& a = *bench.channels[SwapBench::from];
        auto& b = *bench.channels[SwapBench::to];
        // The channel's properties have different types and cannot share a plain list. Each entry
        // therefore keeps an untyped pointer with a function that knows the real type; the lambda
        // captures nothing, so it converts to a function pointer.
        struct Swappable
        {
            void* property;
            void (*swap)(void*, void*);
        };
        const auto swappables = [](MxSyncTypes::Channel& channel) {
            std::vector<Swappable> list;
            channel.forEach([&](auto& p) {
                using P = std::decay_t<decltype(p)>;
                // The input source is left out because it is exchanged separately, by way of -1.
                if constexpr (!std::is_same_v<P, SyncProperty<InputSourceType>>)
                    list.push_back(
                        { &p, [](void* x, void* y) { SwapSyncedValues(*static_cast<P*>(x), *static_cast<P*>(y)); } });
            });
            return list;
        };
        // Both lists come from the same forEach, so equal indices mean equal types. The swap
        // relies on this, as it casts the partner's pointer to its own type; filtering one list
        // alone would break it.
        const auto la = swappables(a), lb = swappables(b);
        // A voice effect is a flag where the program's tree holds one, else a level.
        std::vector<std::unique_ptr<SyncProperty<bool>>> switchesA, switchesB;
        std::vector<std::unique_ptr<SyncProperty<float>>> levelsA, levelsB;
        // Channel 3's effects decide the type for both channels. A name missing from this node is
        // not a flag and so becomes a level.
        const auto held = synctree::getChildOfTypeAtIndex(client.tree, SyncIds::EFFECTS_PARAMETERS, SwapBench::from);
        const std::vector<juce::Identifier> effects { SyncIds::EFFECTS_PARAMETERS };
        for (const auto& n : bench.effectNames)
            if (held.getProperty(n).isBool())
            {
                switchesA.push_back(std::make_unique<SyncProperty<bool>>(client, SwapBench::from, effects, n, false));
                switchesB.push_back(std::make_unique<SyncProperty<bool>>(client, SwapBench::to, effects, n, false));
            }
            else
            {
                levelsA.push_back(std::make_unique<SyncProperty<float>>(client, SwapBench::from, effects, n, 0.0f));
                levelsB.push_back(std::make_unique<SyncProperty<float>>(client, SwapBench::to, effects, n, 0.0f));
            }
        const std::vector<juce::Identifier> faders { SyncIds::PHYSICALINTERFACE, SyncIds::FADER };
        SyncProperty<float> fa(client, SwapBench::from, faders, SyncIds::faderLevel, 0.0f);
        SyncProperty<float> fb(client, SwapBench::to, faders, SyncIds::faderLevel, 0.0f);
        timeSwaps(state, bench, [&] {
            // Both sources are read before the first write, as freeing channel 3 would lose its
            // own. With 0 and 9, channel 3 goes from 0 to -1 to 9, and channel 8 then from 9 to 0.
            const auto sa = a.channelInputSource.Get();
            const auto sb = b.channelInputSource.Get();
            a.channelInputSource.Set(InputSourceType { -1 });
            a.channelInputSource.Set(sb);
            b.channelInputSource.Set(sa);
            for (size_t i = 0; i < la.size() && i < lb.size(); ++i)
                la[i].swap(la[i].property, lb[i].property);
            // The two lists are filled in step, so one size serves for both and equal indices are
            // the same effect.
            for (size_t i = 0; i < switchesA.size(); ++i)
                SwapSyncedValues(*switchesA[i], *switchesB[i]);
            for (size_t i = 0; i < levelsA.size(); ++i)
                SwapSyncedValues(*levelsA[i], *levelsB[i]);
            // A copy and not a swap, matching the single fader entry in afterSwap; fa is just
            // read.
            fb.Set(fa.Get());
        });
        // Counts effects, not properties: each flag has one property per channel.
        state.counters["effect_flags"] = double(switchesA.size());
    }
    bench.stop();
}

// Manual time makes the library use the seconds timeSwaps hands it instead of its own clock. With
// 10 iterations fixed, a repetition makes an even number of swaps, so both directions weigh the
// same in its mean.
void swaps(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(30)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_StripDropSwapToConsoleTree)->Apply(swaps);
BENCHMARK(BM_SetSwapToConsoleTree)->Apply(swaps);

} // namespace
