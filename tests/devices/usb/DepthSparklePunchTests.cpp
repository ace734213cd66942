// The macro worker against a simulated microphone: the Info read when the
// unit is attached, every macro and switch change written, simple-mode
// changes mapped onto the processing records on the message thread, the
// product defaults when advanced mode ends, coalescing, and a worker thread
// that is joined, never killed.
#include "devices/usb/DepthSparklePunch.h"

#include "common/Chain.h"
#include "devices/common/HidRequest.h"
#include "devices/usb/ZarnexFx.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Threads.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = hidsim::RequestReplyModel::Fault;
namespace P = ProductIds;

// A 27-byte microphone payload starting with these bytes.
Bytes payload(std::initializer_list<std::uint8_t> head)
{
    Bytes b(head);
    b.resize(hidrequest::usbMicrophonePayload, 0);
    return b;
}

// What one record property was stored with, in order.
template <typename T>
struct History
{
    // Records the changes from its construction on, not the value the property already holds. The
    // slot keeps a pointer to this object, so it has to stay where it was built.
    explicit History(Property_Base<T>& p) { link = p.changed.connect([this](const T& v) { values.push_back(v); }); }
    std::vector<T> values;
    // Declared after values so that it is destroyed first: the connection ends before the vector
    // it writes to is gone.
    sigslot::scoped_connection link;
};

using testing_support::threadsNamed;

// One unit, its table, an owner's target id and processing records, and the
// worker. The stepping clock by default; the real clock where threads must race.
class MacroRig : public ::testing::Test
{
protected:
    explicit MacroRig(bool realTime = false)
        : realClock(realTime), backend(realTime ? std::make_unique<hidsim::VirtualHidBackend>(systemClock())
                           : std::make_unique<hidsim::VirtualHidBackend>(stepping))
    {
    }
    // The worker goes first, as it uses the chain, the records and the table. The records outlive
    // the chain, so they are unchained while both ends still exist.
    ~MacroRig() override
    {
        worker.reset();
        if (fx)
            unchain(params, fx->params);
        fx.reset();
        handle.reset();
        table.reset();
    }

    void plug(std::uint16_t product) { plug(product, std::make_shared<hidsim::UsbMicrophoneUnit>(product)); }
    // The target is set last, when the table knows the unit and the handle for it exists.
    void plug(std::uint16_t product, std::shared_ptr<hidsim::UsbMicrophoneUnit> model)
    {
        unit = std::move(model);
        unitHandle = backend->plug({ testing_support::unitDesc(product, "DSP-1"), unit });
        table = std::make_unique<HidDevices>(*backend, realClock ? systemClock() : static_cast<Clock&>(stepping));
        id = HidDevices::MakeDeviceId(makerUsbVendorId, product, "DSP-1");
        handle = std::make_unique<HidDeviceHandle>(*table, id);
        target.set(id);
    }
    // Everything but the backend gone, for the next case of a table.
    void unplug()
    {
        // The same order as in the destructor. The records are reset after the worker is gone, so
        // the next case starts from default records and no store of this one can follow.
        worker.reset();
        fx.reset();
        handle.reset();
        table.reset();
        backend->unplug(unitHandle);
        params.compressor.set({});
        params.noiseGate.set({});
        params.airglow.set({});
        params.deepwell.set({});
    }
    // keepGateOff other than 0 leaves the noise gate disabled whatever Punch does. No chain is
    // passed, so the mapped values show up in the records and not as processing writes to the
    // unit.
    void make(int keepGateOff) { worker = std::make_unique<DepthSparklePunch>(*table, target, params, keepGateOff); }
    // As the microphones build it: the records chained to a Zarnex chain on
    // the unit, which the worker sends through; the chain has read the unit.
    void makeWithChain(int keepGateOff)
    {
        fx = std::make_unique<ZarnexFx>(*table, 0);
        chain(params, fx->params);
        fx->active.set(true);
        fx->targetId.setAlways(id);
        // The worker gets the chain as a plain pointer and does not own it, so the chain has to
        // outlive the worker.
        worker = std::make_unique<DepthSparklePunch>(*table, target, params, keepGateOff, fx.get());
    }
    // Attached as the owner does it; the log then starts empty.
    void attach()
    {
        // Needs plug() and one of the make functions first. Switching on reads the Info before it
        // returns, so the clear removes those reads and leaves what the test does next.
        worker->active.set(true);
        backend->clearOutputLog();
    }
    // Sets the unit's own memory, which leaves no trace in the log. Macro 0 is Depth, 1 Sparkle
    // and 2 Punch; setting 11 is the advanced switch. It has to come before attach(), which reads
    // them.
    void setUnitMacros(std::uint8_t d, std::uint8_t s, std::uint8_t p, bool advanced = false)
    {
        unit->setMacro(0, d);
        unit->setMacro(1, s);
        unit->setMacro(2, p);
        unit->setSetting(11, advanced ? 1 : 0);
    }

    std::vector<std::pair<std::uint8_t, Bytes>> sent() const
    {
        std::vector<std::pair<std::uint8_t, Bytes>> out;
        for (const auto& r : backend->outputLog())
            out.emplace_back(r.reportId, r.bytes);
        return out;
    }

    // A compressor in the parameter layout with fields the mapping must keep.
    static CompressorParams userCompressor()
    {
        // Threshold, gain and the switch are left at their defaults because Punch writes those;
        // the fields filled in here are the ones it must not touch.
        CompressorParams c;
        c.mode = 2;
        c.ratio = 4.0f;
        c.attack = 5.0f;
        c.release = 100.0f;
        c.blockThreshold = -7.0f;
        return c;
    }
    static NoiseGateParams userGate()
    {
        // Threshold, range and the switch are left out for the same reason: they follow Punch.
        NoiseGateParams g;
        g.attack = 12.0f;
        g.hold = 0.3f;
        g.release = 0.4f;
        g.hysteresis = 0.6f;
        return g;
    }

    // The tests wait for mapped values with an exact ==, so the expected numbers have to be
    // computed in float with the same steps as the worker's. Computing them in double could give a
    // value that never compares equal.
    static float travel(int v) { return static_cast<float>(v) / 100.0f; }

    sim::SteppingClock stepping;
    const bool realClock = false;
    std::unique_ptr<hidsim::VirtualHidBackend> backend;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    hidsim::UnitHandle unitHandle;
    std::unique_ptr<HidDevices> table;
    std::unique_ptr<HidDeviceHandle> handle;
    int id = -1;
    // The worker is given this property and the records by reference; both are declared before it
    // and so outlive it.
    Property_Base<int> target { -1 };
    AllAudioFxParams params;
    std::unique_ptr<ZarnexFx> fx;
    std::unique_ptr<DepthSparklePunch> worker;
};

using DepthSparklePunchTest = MacroRig;

} // namespace

// --- attaching ------------------------------------------------------------------

TEST_F(DepthSparklePunchTest, RunsItsOwnNamedThreadUntilDestroyed)
{
    plug(P::brambleUsb);
    // Linux keeps the first 15 characters of a thread's name.
    const std::string shown = std::string(DepthSparklePunch::threadName).substr(0, 15);
    // Counted as a difference, so that another thread with the same shortened name does not upset
    // the result.
    const int before = threadsNamed(shown);
    make(1);
    // The thread names itself when it starts; the system lists it a moment later.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return threadsNamed(shown) == before + 1; }));
    worker.reset();
    EXPECT_TRUE(testing_support::pumpUntil([&] { return threadsNamed(shown) == before; }));
}

TEST_F(DepthSparklePunchTest, AttachingReadsTheInfoAndSendsNothingBack)
{
    plug(P::brambleUsb);
    setUnitMacros(20, 45, 90, true);
    unit->setSetting(13, 1);
    make(1);
    // Switched on directly and not with attach(), which would clear the reads this test compares.
    worker->active.set(true);

    EXPECT_EQ(worker->macroGroup, 1);
    EXPECT_EQ(worker->depth.get(), 20);
    EXPECT_EQ(worker->sparkle.get(), 45);
    EXPECT_EQ(worker->punch.get(), 90);
    EXPECT_TRUE(worker->advanced.get());
    EXPECT_TRUE(worker->processing.get());
    const std::vector<std::pair<std::uint8_t, Bytes>> reads = {
        { 8, payload({ 12, 1, 0 }) }, { 8, payload({ 12, 1, 1 }) }, { 8, payload({ 12, 1, 2 }) },
        { 8, payload({ 11, 1 }) },    { 8, payload({ 13, 1 }) },
    };
    EXPECT_EQ(sent(), reads) << "only the five reads; the values read are not written back";
    // Stores run on the message thread, so a mapping started by mistake needs this pump to become
    // visible.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(params.deepwell.get(), DeepwellParams {}) << "values read are not mapped";
}

TEST_F(DepthSparklePunchTest, EveryChangeIsWrittenWithItsCommand)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    worker->depth.set(10);
    worker->sparkle.set(20);
    worker->punch.set(30);
    worker->processing.set(true);
    worker->advanced.set(true);
    // The second byte is 0 for a write. Command 12 carries the macro's index before the value, so
    // its value is the fourth byte; the two switches carry theirs in the third.
    const std::vector<std::pair<std::uint8_t, Bytes>> writes = {
        { 8, payload({ 12, 0, 0, 10 }) }, { 8, payload({ 12, 0, 1, 20 }) }, { 8, payload({ 12, 0, 2, 30 }) },
        { 8, payload({ 13, 0, 1 }) },     { 8, payload({ 11, 0, 1 }) },
    };
    EXPECT_EQ(sent(), writes);
    EXPECT_EQ(unit->macro(2), 30);
}

TEST_F(DepthSparklePunchTest, DetachingDisconnectsTheSlots)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    worker->active.set(false);
    // The property still takes the value, but nothing listens to it: no write goes to the unit and
    // no mapping to the records.
    worker->depth.set(10);
    EXPECT_TRUE(sent().empty());
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(params.deepwell.get(), DeepwellParams {});
}

TEST_F(DepthSparklePunchTest, NothingIsSentToAUnitWithoutMicrophoneCommands)
{
    // Product 75 (the broadcast microphone's bootloader) takes no microphone commands.
    plug(75);
    make(1);
    attach();
    worker->depth.set(10);
    worker->advanced.set(true);
    EXPECT_TRUE(sent().empty());
}

// A read that fails at any of the five steps leaves the whole Info as it was.
TEST_F(DepthSparklePunchTest, AFailedReadKeepsTheInfoAndStillConnectsTheSlots)
{
    struct Case
    {
        Fault fault;
        const char* what;
    };
    // The faults hit the first, the fourth and the fifth read. Even when the last one fails, with
    // four good answers in hand, the Info keeps its old values, because they are stored together
    // after the fifth. Echoes are cut just before the value: after 3 bytes for a macro, after 2
    // for a switch.
    const Case cases[] = {
        { Fault::drop().onlyFor(12), "first macro unanswered" },
        { Fault::shortReply(3).onlyFor(12), "macro echo ending before its value byte" },
        { Fault::wrongEcho().onlyFor(11), "advanced answered for another command" },
        { Fault::negative().onlyFor(13), "processing refused" },
        { Fault::shortReply(2).onlyFor(13), "processing echo without data" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plug(P::brambleUsb);
        setUnitMacros(20, 45, 90, true);
        unit->setSetting(13, 1);
        unit->addFault(c.fault);
        make(1);
        // Set before the slots are connected, and different from the unit's 20, 45 and 90, so that
        // a value stored from a partial read would show.
        worker->depth.set(5);
        worker->sparkle.set(6);
        worker->punch.set(7);
        attach();

        EXPECT_EQ(worker->depth.get(), 5);
        EXPECT_EQ(worker->sparkle.get(), 6);
        EXPECT_EQ(worker->punch.get(), 7);
        EXPECT_FALSE(worker->advanced.get());
        EXPECT_FALSE(worker->processing.get());
        worker->depth.set(33);
        EXPECT_EQ(sent(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 8, payload({ 12, 0, 0, 33 }) } }))
            << "the slots are connected all the same";
        unplug();
    }
}

// Macro bytes outside 0..100 are the unit's to have: stored as read.
TEST_F(DepthSparklePunchTest, OutOfRangeMacroBytesAreStoredAsRead)
{
    plug(P::brambleUsb);
    // The values are not clamped when read. How they count is decided when they are mapped: 101
    // and 254 as full travel, 255 not at all, as tests further down show.
    setUnitMacros(101, 254, 255);
    make(1);
    attach();
    EXPECT_EQ(worker->depth.get(), 101);
    EXPECT_EQ(worker->sparkle.get(), 254);
    EXPECT_EQ(worker->punch.get(), 255);
    EXPECT_TRUE(sent().empty());
}

// --- simple mode --------------------------------------------------------------

class PunchMappingTest : public MacroRig, public ::testing::WithParamInterface<int>
{
};

TEST_P(PunchMappingTest, PunchDrivesCompressorAndGateAndKeepsTheirOtherFields)
{
    const int keepGateOff = GetParam();
    plug(P::brambleUsb);
    params.compressor.set(userCompressor());
    params.noiseGate.set(userGate());
    make(keepGateOff);
    attach();

    // Each value differs from the one before, so each set is a change. Ending on 100 again shows
    // that the mapping works upwards as well and leaves the records at the end of the range for
    // the checks below.
    for (const int punch : { 100, 40, 0, 100 })
    {
        SCOPED_TRACE(punch);
        worker->punch.set(static_cast<unsigned char>(punch));
        const float x = travel(punch);
        // The compressor is read straight after this wait for the gate, so the test relies on the
        // compressor being stored no later than the gate.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return params.noiseGate.get().range == -13.0f * x; }));
        const auto c = params.compressor.get();
        EXPECT_TRUE(c.enabled);
        // At Punch 40, x is 0.4: the compressor gets a threshold of -20.4 and a gain of 1.2, the
        // gate a threshold of -41 and a range of -5.2.
        EXPECT_FLOAT_EQ(c.threshold, -16.0f * x - 14.0f);
        EXPECT_FLOAT_EQ(c.gain, 3.0f * x);
        EXPECT_EQ(c.mode, 2);
        EXPECT_EQ(c.ratio, 4.0f);
        EXPECT_EQ(c.attack, 5.0f);
        EXPECT_EQ(c.release, 100.0f);
        EXPECT_EQ(c.blockThreshold, -7.0f);
        const auto g = params.noiseGate.get();
        EXPECT_EQ(g.enabled, keepGateOff == 0) << "on every Punch change";
        EXPECT_FLOAT_EQ(g.threshold, 10.0f * x - 45.0f);
        EXPECT_EQ(g.attack, 12.0f);
        EXPECT_EQ(g.hold, 0.3f);
        EXPECT_EQ(g.release, 0.4f);
        EXPECT_EQ(g.hysteresis, 0.6f);
    }
    // Punch 100 is the end of the documented ranges.
    EXPECT_EQ(params.compressor.get().threshold, -30.0f);
    EXPECT_EQ(params.compressor.get().gain, 3.0f);
    EXPECT_EQ(params.noiseGate.get().threshold, -35.0f);
    EXPECT_EQ(params.noiseGate.get().range, -13.0f);
}

// Runs the mapping with the gate switched on by Punch (0) and with the gate kept off (1).
INSTANTIATE_TEST_SUITE_P(KeepGateOff, PunchMappingTest, ::testing::Values(0, 1));

TEST_F(DepthSparklePunchTest, DepthAndSparkleDriveDeepwellAndAirglow)
{
    plug(P::brambleUsb);
    DeepwellParams deep;
    // Tune and aux are not driven by Depth, so they have to come through the mapping unchanged.
    deep.tune = 120.0f;
    deep.aux = 30.0f;
    params.deepwell.set(deep);
    make(1);
    attach();
    worker->depth.set(50);
    worker->sparkle.set(100);
    // Depth 50 gives a drive of 0.5 * 90 = 45 and Sparkle 100 harmonics of 90. The two records are
    // awaited separately, so the order of their stores does not matter here.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.airglow.get().harmonics == 90.0f; }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.deepwell.get().drive == 45.0f; }));
    EXPECT_EQ(params.deepwell.get(), (DeepwellParams { true, 45.0f, 120.0f, 30.0f }));
    EXPECT_TRUE(params.airglow.get().enabled);
}

TEST_F(DepthSparklePunchTest, AdvancedModeWritesTheMacroButLeavesTheProcessors)
{
    plug(P::brambleUsb);
    setUnitMacros(20, 45, 90, true);
    make(1);
    attach();
    ASSERT_TRUE(worker->advanced.get());
    // Connected after attaching, so it records what the change of Depth causes and nothing from
    // before.
    History<DeepwellParams> deep(params.deepwell);
    worker->depth.set(33);
    EXPECT_EQ(sent(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 8, payload({ 12, 0, 0, 33 }) } }));
    ASSERT_TRUE(testing_support::pumpPosted());
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(deep.values.empty());
}

TEST_F(DepthSparklePunchTest, ChangesWhileTheWorkerIsBusyAreFoldedIntoOne)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    History<AirglowParams> air(params.airglow);
    // The message thread is busy with these ten until it pumps, so the
    // worker cannot have stored more than the first pass.
    for (int v = 1; v <= 10; ++v)
        worker->sparkle.set(static_cast<unsigned char>(v * 7));
    EXPECT_EQ(sent().size(), 10u) << "every change still reaches the unit";
    // The last value set is 10 * 7 = 70, which maps to 0.7 * 90 = 63.
    const float last = travel(70) * 90.0f;
    ASSERT_TRUE(testing_support::pumpUntil([&] { return !air.values.empty() && air.values.back().harmonics == last; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    // One store for a value the worker may have taken before the last change, and one for the
    // final value. Values in between are skipped, but the last one must not be.
    EXPECT_LE(air.values.size(), 2u);
    EXPECT_EQ(air.values.back().harmonics, last);
}

TEST_F(DepthSparklePunchTest, AStoreSeesTheRecordAsItIsWhenItRuns)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    worker->sparkle.set(50);
    // A page's edit lands after the pass took its byte, before its store ran.
    auto edited = params.airglow.get();
    edited.tune = 4000.0f;
    // The edited record still has the old harmonics and a new tune. The store has to change its
    // own fields in the record as it is by then; writing back a copy taken during the pass would
    // undo the tune of 4000.
    params.airglow.set(edited);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.airglow.get().harmonics == 45.0f; }));
    EXPECT_EQ(params.airglow.get().tune, 4000.0f);
}

// --- sending through the chain --------------------------------------------------

TEST_F(DepthSparklePunchTest, TheWorkerSendsTheMappedProcessorsAndTheStoreSendsNothingMore)
{
    plug(P::brambleUsb);
    makeWithChain(1);
    attach();
    // The unit keeps its own list of processing writes beside the backend's log. attach() cleared
    // the log, so this list has to be cleared as well before the sends are counted.
    unit->clearZarnexWrites();

    worker->sparkle.set(50);
    const float harmonics = travel(50) * 90.0f;
    // Sent while the message thread does not turn: the store waits for it.
    for (int i = 0; i < 5000 && unit->zarnexWrites().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above sleeps and does not pump. Pumping would let the store run and hide whether
    // the worker had sent the values by itself.
    ASSERT_EQ(unit->zarnexWrites().size(), 2u);
    EXPECT_NE(params.airglow.get().harmonics, harmonics) << "not stored yet";
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.airglow.get().harmonics == harmonics; }));
    // One more pump after the store, so that a second send caused by the record's change would be
    // in the log when it is counted.
    ASSERT_TRUE(testing_support::pumpPosted());

    std::vector<hidsim::OutputRecord> zarnex;
    for (const auto& r : backend->outputLog())
        if (r.reportId == 4)
            zarnex.push_back(r);
    ASSERT_EQ(zarnex.size(), 2u) << "the switch and the amount, each once";
    const std::string shown = std::string(DepthSparklePunch::threadName).substr(0, 15);
    for (const auto& r : zarnex)
    {
        EXPECT_EQ(r.bytes[0], 2) << "Airglow of the first chain";
        EXPECT_EQ(r.thread, shown) << "sent by the worker, not the message thread";
    }
    EXPECT_EQ(unit->zarnexParameter(2, 0)[0], 1) << "switched on";
    // Sparkle 50 gives harmonics of 45, sent as 45 / 100 * 255 = 114.75 and cut to 114.
    EXPECT_EQ(unit->zarnexParameter(2, 1)[4], std::uint8_t(harmonics / 100.0f * 255.0f)) << "the amount's step";
}

// The race the stores on the message thread close, with the unit in the
// picture: a page's edit between the pass and its store reaches the unit,
// and so does the macro's value, whichever thread sent what first.
TEST_F(DepthSparklePunchTest, APageEditBetweenThePassAndItsStoreEndsOnTheUnitWithTheMacro)
{
    plug(P::brambleUsb);
    makeWithChain(1);
    attach();
    worker->sparkle.set(50);
    auto edited = params.airglow.get();
    edited.tune = 4000.0f;
    // The record is chained, so this edit is sent from the test's thread while the worker may be
    // sending the macro's value. The checks therefore look at the final state of the unit and not
    // at the order of the writes.
    params.airglow.set(edited);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.airglow.get().harmonics == 45.0f; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(params.airglow.get().tune, 4000.0f);
    EXPECT_TRUE(params.airglow.get().enabled);
    EXPECT_EQ(unit->zarnexParameter(2, 0)[0], 1);
    EXPECT_EQ(unit->zarnexParameter(2, 1)[4], std::uint8_t(45.0f / 100.0f * 255.0f));
    // Tune runs from 600 to 5000 over the steps 0 to 255: 3400 / 4400 * 255 is about 197.05, cut
    // to 197.
    EXPECT_EQ(unit->zarnexParameter(2, 2)[8], std::uint8_t((4000.0f - 600.0f) / 4400.0f * 255.0f));
}

TEST_F(DepthSparklePunchTest, AChainNotAttachedGetsNothingFromTheWorker)
{
    plug(P::brambleUsb);
    makeWithChain(1);
    attach();
    fx->active.set(false);
    unit->clearZarnexWrites();
    worker->depth.set(40);
    // The mapping still reaches the records when the chain is off; it is the sending that stops.
    // Waiting for the store first makes sure the worker has done its pass before the unit's list
    // is checked.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.deepwell.get().enabled; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(unit->zarnexWrites().empty());
}

// --- leaving advanced mode ------------------------------------------------------

TEST_F(DepthSparklePunchTest, LeavingAdvancedOnTheBroadcastMicrophoneRestoresDefaultsThenMapsItsMacros)
{
    plug(P::brambleUsb);
    setUnitMacros(20, 45, 90, true);
    CompressorParams comp;
    // The compressor gets its defaults in this mode. The test with another product further down
    // leaves it in mode 0, where none are stored.
    comp.mode = 2;
    params.compressor.set(comp);
    make(1);
    attach();
    History<CompressorParams> compressor(params.compressor);
    History<NoiseGateParams> gate(params.noiseGate);
    History<AirglowParams> air(params.airglow);
    History<DeepwellParams> deep(params.deepwell);

    // Runs the whole change before it returns: the switch is written, the defaults are stored and
    // the macros are set. The mapping of those macros follows later, on the worker.
    worker->advanced.set(false);
    EXPECT_EQ(worker->depth.get(), 75);
    EXPECT_EQ(worker->sparkle.get(), 80);
    EXPECT_EQ(worker->punch.get(), 70);
    // The switch goes out first and the macros after it. All three differ from the unit's 20, 45
    // and 90, so all three are changes and are written.
    const std::vector<std::pair<std::uint8_t, Bytes>> writes = {
        { 8, payload({ 11, 0, 0 }) },
        { 8, payload({ 12, 0, 0, 75 }) },
        { 8, payload({ 12, 0, 1, 80 }) },
        { 8, payload({ 12, 0, 2, 70 }) },
    };
    EXPECT_EQ(sent(), writes);

    // The defaults are stored at once, on the message thread.
    ASSERT_EQ(compressor.values.size(), 1u);
    // One entry so far, because the worker's own stores have to wait until this thread pumps
    // messages.
    const auto c0 = compressor.values[0];
    EXPECT_EQ(c0.threshold, -25.0f);
    EXPECT_EQ(c0.ratio, 2.0f);
    EXPECT_EQ(c0.attack, 0.7f);
    EXPECT_EQ(c0.release, 21.0f);
    EXPECT_EQ(c0.gain, 2.0f);
    ASSERT_EQ(gate.values.size(), 1u);
    EXPECT_EQ(gate.values[0], (NoiseGateParams { false, -38.0f, 0.3f, 0.05f, 0.2f, -9.0f, 0.2f }));
    ASSERT_EQ(air.values.size(), 1u);
    EXPECT_EQ(air.values[0], (AirglowParams { false, 70.0f, 3500.0f, 200.0f }));
    ASSERT_EQ(deep.values.size(), 1u);
    EXPECT_EQ(deep.values[0], (DeepwellParams { false, 65.0f, 90.0f, 110.0f }));

    // Then the worker maps 75, 80 and 70 onto them.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.noiseGate.get().range == -13.0f * travel(70); }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.deepwell.get().enabled && params.airglow.get().enabled; }));
    // Depth 75 replaces the default drive of 65 with 67.5 and Sparkle 80 gives harmonics of 72,
    // while tune and aux stay at the defaults stored just before. The order matters: defaults
    // stored after the mapping would overwrite it.
    EXPECT_EQ(params.deepwell.get(), (DeepwellParams { true, travel(75) * 90.0f, 90.0f, 110.0f }));
    EXPECT_EQ(params.airglow.get(), (AirglowParams { true, travel(80) * 90.0f, 3500.0f, 200.0f }));
    const auto c = params.compressor.get();
    EXPECT_TRUE(c.enabled);
    // Punch 70 gives a threshold of -25.2 and a gain of 2.1. The gate's range becomes -9.1, close
    // to its default of -9 but different, so the wait above cannot end on the default.
    EXPECT_FLOAT_EQ(c.threshold, -16.0f * travel(70) - 14.0f);
    EXPECT_FLOAT_EQ(c.gain, 3.0f * travel(70));
    EXPECT_EQ(c.ratio, 2.0f);
    EXPECT_FLOAT_EQ(params.noiseGate.get().threshold, 10.0f * travel(70) - 45.0f);
    EXPECT_FALSE(params.noiseGate.get().enabled) << "the broadcast microphone keeps its gate off";
}

class StudioDefaultsTest : public MacroRig, public ::testing::WithParamInterface<std::uint16_t>
{
};

TEST_P(StudioDefaultsTest, LeavingAdvancedSetsTheStudioMacros)
{
    plug(GetParam());
    // Depth already has the studio value of 70, so setting it is no change; Sparkle and Punch
    // start at 10 and do change.
    setUnitMacros(70, 10, 10, true);
    make(0);
    attach();
    History<DeepwellParams> deep(params.deepwell);
    worker->advanced.set(false);
    EXPECT_EQ(worker->depth.get(), 70);
    EXPECT_EQ(worker->sparkle.get(), 74);
    EXPECT_EQ(worker->punch.get(), 70);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.airglow.get().harmonics == travel(74) * 90.0f; }));
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.noiseGate.get().range == -13.0f * travel(70); }));
    EXPECT_TRUE(params.noiseGate.get().enabled) << "the studio microphone's gate follows Punch";
    ASSERT_TRUE(testing_support::pumpPosted());
    // Depth already held 70: not queued, so Deepwell keeps its default.
    ASSERT_EQ(deep.values.size(), 1u);
    // The default drive of 63 is also what Depth 70 would map to, 0.7 * 90. What shows that
    // nothing was mapped is the switch, still off, and the single entry in the history.
    EXPECT_EQ(params.deepwell.get(), (DeepwellParams { false, 63.0f, 90.0f, 110.0f }));
}

// Both studio products have to end with the same macros.
INSTANTIATE_TEST_SUITE_P(Products, StudioDefaultsTest, ::testing::Values(P::linnetFifthGen, P::linnetFifthGenB));

TEST_F(DepthSparklePunchTest, LeavingAdvancedOnAnotherProductRemapsTheCurrentMacros)
{
    // A microphone of another family: its own defaults, its macros as they stand.
    plug(P::orcaAlpha);
    // Punch is 255, the one value that is left out of the mapping, and the compressor stays in its
    // default mode.
    setUnitMacros(40, 60, 255, true);
    make(0);
    attach();
    History<CompressorParams> compressor(params.compressor);
    worker->advanced.set(false);
    EXPECT_EQ(sent(), (std::vector<std::pair<std::uint8_t, Bytes>> { { 8, payload({ 11, 0, 0 }) } }))
        << "the macros are not written again";
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.deepwell.get().enabled; }));
    ASSERT_TRUE(testing_support::pumpPosted());
    // The macros are mapped although none of them changed: Depth 40 gives a drive of 36 and
    // Sparkle 60 harmonics of 54. Tune and aux come from the defaults stored first.
    EXPECT_EQ(params.deepwell.get(), (DeepwellParams { true, travel(40) * 90.0f, 90.0f, 110.0f }));
    EXPECT_EQ(params.airglow.get(), (AirglowParams { true, travel(60) * 90.0f, 3500.0f, 200.0f }));
    // Punch 255 from the unit is never mapped: the gate keeps its default.
    EXPECT_EQ(params.noiseGate.get(), (NoiseGateParams { false, -40.0f, 30.0f, 0.05f, 0.2f, -9.0f, 0.2f }));
    EXPECT_TRUE(compressor.values.empty()) << "mode 0: no defaults, and no Punch mapped";
}

TEST_F(DepthSparklePunchTest, MacroBytesAboveTheRangeMapAsFullTravel)
{
    plug(P::orcaAlpha);
    // 101 is just above the range and 254 the highest byte that is still mapped. Both count as
    // 100, so the amounts end at 90 and not at 0.01 * 101 * 90 or more.
    setUnitMacros(101, 254, 0, true);
    make(0);
    attach();
    // Leaving advanced mode on this product maps the macros as they stand, which is how bytes read
    // from the unit get to the mapping without a change.
    worker->advanced.set(false);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return params.deepwell.get().enabled && params.airglow.get().enabled; }));
    EXPECT_EQ(params.deepwell.get().drive, 90.0f);
    EXPECT_EQ(params.airglow.get().harmonics, 90.0f);
}

TEST_F(DepthSparklePunchTest, LeavingAdvancedWithTheUnitGoneChangesNothing)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    worker->advanced.set(true);
    backend->clearOutputLog();
    // The worker sees the new id through the shared property. The switch below then has no listed
    // unit to write to.
    target.set(12345); // not listed
    History<DeepwellParams> deep(params.deepwell);
    worker->advanced.set(false);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(deep.values.empty());
    // The macros keep what was read from the unit and are not set to the product's defaults of 75,
    // 80 and 70.
    EXPECT_EQ(worker->depth.get(), 0);
    EXPECT_TRUE(sent().empty());
}

// --- destruction (real clock) -------------------------------------------------

namespace {

// Uses the real clock, since these tests measure how long a destructor takes while other threads
// are at work.
class DepthSparklePunchThreadTest : public MacroRig
{
protected:
    DepthSparklePunchThreadTest() : MacroRig(true) {}

    static std::int64_t msSince(std::chrono::steady_clock::time_point t)
    {
        // Measured with the steady clock, which does not jump when the system time is set.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
    }
};

} // namespace

TEST_F(DepthSparklePunchThreadTest, DestroyingAWaitingWorkerReturnsWithoutWaitingForIt)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    // The worker sleeps without a time-out: a destructor that waited for it
    // would never return.
    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(msSince(start), testing_support::boundedWaitMs());
}

TEST_F(DepthSparklePunchThreadTest, DestroyingAWorkerWaitingForItsStoreDropsTheStore)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    worker->sparkle.set(50); // posted, and the message loop does not run
    const auto start = std::chrono::steady_clock::now();
    // This thread is the one that would have to run the posted store, and it is now inside the
    // destructor. A worker that kept waiting for its store would block the join for good, so
    // destruction has to end that wait.
    worker.reset();
    EXPECT_LT(msSince(start), testing_support::boundedWaitMs()) << "it waited for the message loop";
    // The store may still be in the queue. It is delivered here, after the worker is gone, and
    // must leave the records as they were.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(params.airglow.get(), AirglowParams {});
}

TEST_F(DepthSparklePunchThreadTest, DestructionLeavesAnExchangeInFlightToEndAndTheRequestMutexFree)
{
    plug(P::brambleUsb);
    make(1);
    attach();
    // Another thread's exchange holds the request lock for its full 2000 ms.
    unit->addFault(Fault::drop().onlyFor(5));
    // Launched as async so that it is sure to run on a thread of its own. It uses the table and
    // the id by reference, so its result is fetched before the test ends.
    auto exchange = std::async(std::launch::async, [&] {
        std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
        // Command 5 is none of those the worker sends (11, 12 and 13), so the fault hits this
        // exchange and no request of the worker's.
        return hidrequest::usbMicrophoneWrite(*table, id, 5, 1, reply.data());
    });
    while (unit->requestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    // Gone while the exchange still holds the lock: it never waited on the unit.
    EXPECT_EQ(exchange.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the worker went only once the exchange had ended";
    EXPECT_FALSE(exchange.get());
    // The limit is below the full 2000 ms to leave room for the part of the exchange that ran
    // before start was taken.
    EXPECT_GE(msSince(start), 1500) << "the exchange ran to its time-out";

    std::array<std::uint8_t, hidrequest::usbMicrophonePayload> reply {};
    std::uint8_t value = 0;
    // The same command is answered this time, so the fault was used up by the first exchange, and
    // the lock was released although that exchange failed.
    EXPECT_TRUE(hidrequest::usbMicrophoneRead(*table, id, 5, value, reply.data()))
        << "later exchanges still get the request lock";
}
