// The broadcast and studio microphones against a simulated unit: which
// products they take, the settings read when targeted, the polls on their
// tick, the writes of their settings, posted values that arrive late, and
// destruction with a tick and posts in flight.
#include "devices/usb/BrambleUsb.h"

#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/system/MessageThreadPoster.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/SteppingClock.h"
#include "tools/UsbMicrophoneUnit.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace bramble_linnet_tests {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Sent = std::vector<std::pair<std::uint8_t, Bytes>>;
using Fault = hidsim::RequestReplyModel::Fault;
namespace P = ProductIds;

// Fills the given leading bytes up with zeros to the fixed payload length, so that an expected
// value compares equal to a whole logged report: payload({ 8, 1 }) is 8, 1 and then zeros. A head
// longer than that length would be cut by the resize.
Bytes payload(std::initializer_list<std::uint8_t> head)
{
    Bytes b(head);
    b.resize(hidrequest::usbMicrophonePayload, 0);
    return b;
}

// A microphone command on report 8.
std::pair<std::uint8_t, Bytes> mic(std::initializer_list<std::uint8_t> head)
{
    return { 8, payload(head) };
}

// One simulated unit and its table; the stepping clock unless a test races
// real threads.
class MicrophoneRig : public ::testing::Test
{
protected:
    // The backend takes its clock by reference. stepping is declared before backend, so it already
    // exists when the initializer hands it over.
    explicit MicrophoneRig(bool realTime = false)
        : realClock(realTime), backend(realTime ? std::make_unique<hidsim::VirtualHidBackend>(systemClock())
                                                : std::make_unique<hidsim::VirtualHidBackend>(stepping))
    {
    }
    // The devices were built on the table and the table on the backend, so they go in that order;
    // the backend follows as a member once this body has run.
    ~MicrophoneRig() override
    {
        bramble.reset();
        linnet.reset();
        table.reset();
    }

    // The cast gives both arms of the conditional the same reference type, so the caller gets the
    // clock itself and not a copy.
    Clock& clock() { return realClock ? systemClock() : static_cast<Clock&>(stepping); }

    // Puts a new unit, table and id in place of the last ones. A device object still built on the
    // old table has to be gone before a second call, because the assignment destroys that table.
    // The serial text must be the same in the descriptor and in the id, or the id would not name
    // this unit.
    void plug(std::uint16_t product)
    {
        unit = std::make_shared<hidsim::UsbMicrophoneUnit>(product);
        unitHandle = backend->plug({ testing_support::unitDesc(product, "MIC-1"), unit });
        table = std::make_unique<HidDevices>(*backend, clock());
        id = HidDevices::MakeDeviceId(makerUsbVendorId, product, "MIC-1");
    }

    // Report id 0 stands for no filter, so the default returns the whole log in the order it was
    // written.
    Sent sent(std::uint8_t onlyReport = 0) const
    {
        Sent out;
        for (const auto& r : backend->outputLog())
            if (onlyReport == 0 || r.reportId == onlyReport)
                out.emplace_back(r.reportId, r.bytes);
        return out;
    }
    // A tick of ms, then what it posted.
    void tick(int ms)
    {
        // Advancing the clock runs the timers, whose results wait in the message queue until the
        // pump delivers them. Tests that need a value still in flight call stepping.advance()
        // themselves. A failed ASSERT here leaves this helper but not the test that called it.
        stepping.advance(ms);
        ASSERT_TRUE(testing_support::pumpPosted());
    }

    // Declared ahead of the backend and the table, which refer to it, so that it is destroyed
    // after them.
    sim::SteppingClock stepping;
    const bool realClock;
    std::unique_ptr<hidsim::VirtualHidBackend> backend;
    std::shared_ptr<hidsim::UsbMicrophoneUnit> unit;
    hidsim::UnitHandle unitHandle;
    std::unique_ptr<HidDevices> table;
    int id = -1;
    std::unique_ptr<BrambleUsb> bramble;
    std::unique_ptr<LinnetFifthGen> linnet;
};

class BrambleTest : public MicrophoneRig
{
protected:
    // Built and targeted; the log then holds only what came after. Without
    // processing unless asked: the chain's reads share command bytes with
    // the microphone's, and a scripted fault would hit them.
    void attach(int keepAlive = -1, ZarnexFx::FxEnable fx = ZarnexFx::fxDisabled)
    {
        // A keepAlive of -1 means that none is sent. Setting the target runs the settings reads
        // before it returns, which is why clearing the log straight afterwards is enough.
        bramble = std::make_unique<BrambleUsb>(*table, fx, keepAlive);
        bramble->target.set(id);
        backend->clearOutputLog();
    }
};

using LinnetTest = MicrophoneRig;

} // namespace

// --- Bramble USB: target ------------------------------------------------------

TEST_F(BrambleTest, AnotherProductLeavesItIdleButRetargetsTheChain)
{
    plug(75); // the broadcast microphone's bootloader
    // Processing and a keep-alive are both asked for, and 2000 ms would hold four ticks of 500 ms,
    // so the empty log covers the reads, the poll and the keep-alive alike.
    bramble = std::make_unique<BrambleUsb>(*table, ZarnexFx::fxEnabled, 0x21);
    bramble->target.set(id);
    stepping.advance(2000);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(backend->openCount(unitHandle), 0u);
    EXPECT_EQ(bramble->zarnexFx->targetId.get(), id);
    EXPECT_FALSE(bramble->depthSparklePunch->active.get());
}

TEST_F(BrambleTest, TheSameIdAgainRunsNothing)
{
    plug(P::brambleUsb);
    attach();
    // The log alone would not show a retarget of the chain when it sends nothing, so the
    // announcements of its target id are counted too.
    int retargets = 0;
    bramble->zarnexFx->targetId.changed.connect([&](int) { ++retargets; });
    bramble->target.set(id);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(retargets, 0);
}

// The worker's reads first (it is switched on before the settings read),
// then the keep-alive, then the settings.
TEST_F(BrambleTest, TargetingReadsInTheProtocolOrder)
{
    struct Case
    {
        int keepAlive;
        Sent expected;
    };
    // The first byte is the command and the second is 1 for a read, 0 for a write. Command 12
    // reads a macro by its index, 11 the advanced switch and 13 the processing switch.
    const Sent macros = { mic({ 12, 1, 0 }), mic({ 12, 1, 1 }), mic({ 12, 1, 2 }), mic({ 11, 1 }), mic({ 13, 1 }) };
    // In the order read: mute (8), direct monitoring (3), its level (4) and the high-pass filter
    // (1).
    const Sent settings = { mic({ 8, 1 }), mic({ 3, 1 }), mic({ 4, 1 }), mic({ 1, 1 }) };
    auto join = [](Sent a, const Sent& b, const Sent& c) {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };
    // Just the low byte of the keep-alive goes out: 0x1234 is sent as 0x34.
    const Case cases[] = {
        { -1, join(macros, {}, settings) },
        { 0x1234, join(macros, { mic({ 6, 0, 0x34 }) }, settings) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keepAlive);
        plug(P::brambleUsb);
        // Built here and not with attach(), which clears the log after targeting and would wipe
        // the very reads this test compares.
        bramble = std::make_unique<BrambleUsb>(*table, ZarnexFx::fxEnabled, c.keepAlive);
        backend->clearOutputLog();
        bramble->target.set(id);
        // The chain's own reads go to report 4.
        EXPECT_EQ(sent(8), c.expected);
        EXPECT_EQ(backend->openCount(unitHandle), 1u);
        EXPECT_TRUE(bramble->depthSparklePunch->active.get());
        // The object refers to the table, and the next plug() replaces that table, so the object
        // has to go first, then the table, then the unit.
        bramble.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

TEST_F(BrambleTest, ValuesReadAreStoredAndNotSentBack)
{
    plug(P::brambleUsb);
    // The four values differ from what the object starts with, so a setting that was not read
    // would show.
    unit->setSetting(8, 1);
    unit->setSetting(3, 1);
    unit->setSetting(4, 77);
    // The Linnet stores a 2 as 150 Hz, while this microphone takes any value but 0 as on and
    // stores 75 Hz.
    unit->setSetting(1, 2);
    bramble = std::make_unique<BrambleUsb>(*table, ZarnexFx::fxDisabled, -1);
    bramble->identify.set(true); // no target yet: nothing is sent
    bramble->target.set(id);
    EXPECT_TRUE(bramble->inputMute.get());
    EXPECT_TRUE(bramble->directMonitor.get());
    EXPECT_EQ(bramble->directMonitorLevel.get(), 77);
    EXPECT_EQ(bramble->highPassFilter.get(), highPass75Hz) << "only off and on";
    EXPECT_FALSE(bramble->identify.get()) << "a momentary switch, cleared by the read";
    // A stored value that went back to the unit would appear in the log as a write, with 0 in its
    // second byte.
    for (const auto& [report, bytes] : sent())
        EXPECT_EQ(bytes[1], 1) << "only reads: command " << int(bytes[0]);
}

// The reads stop at the first failure; what was stored before stays.
TEST_F(BrambleTest, AFailedSettingsReadKeepsTheRest)
{
    struct Case
    {
        std::uint8_t failing;
        bool monitorStored;
        bool highPassStored;
    };
    // The reads run 8, 3, 4, 1. Monitoring and its level are stored together once both are read:
    // when 4 fails, the switch already read as on is not stored either. When 1 fails, both are in
    // place and the level is 77.
    const Case cases[] = {
        { 3, false, false },
        { 4, false, false },
        { 1, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.failing));
        // A new unit for each case, so a fault left over from one case cannot hit the next.
        plug(P::brambleUsb);
        unit->setSetting(8, 1);
        unit->setSetting(3, 1);
        unit->setSetting(4, 77);
        unit->setSetting(1, 1);
        unit->addFault(Fault::drop().onlyFor(c.failing));
        bramble = std::make_unique<BrambleUsb>(*table, ZarnexFx::fxDisabled, -1);
        // Set before there is a target, so nothing is written. The 9 survives unless the read
        // stores the unit's 77, which tells the two outcomes apart.
        bramble->directMonitorLevel.set(9);
        bramble->identify.set(true);
        bramble->target.set(id);

        EXPECT_TRUE(bramble->inputMute.get()) << "the mute comes first and is applied";
        EXPECT_EQ(bramble->directMonitor.get(), c.monitorStored);
        EXPECT_EQ(bramble->directMonitorLevel.get(), c.monitorStored ? 77 : 9);
        EXPECT_EQ(bramble->highPassFilter.get(), c.highPassStored ? highPass75Hz : highPassOff);
        // The momentary switch is cleared at the end of a complete read, so a read that stops
        // early leaves it on.
        EXPECT_EQ(bramble->identify.get(), !c.highPassStored);
        bramble.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

// --- Bramble USB: tick --------------------------------------------------------

TEST_F(BrambleTest, TheTickPollsTheMuteAndSendsTheKeepAliveWhenThereIsOne)
{
    struct Case
    {
        int keepAlive;
        Sent perTick;
    };
    // A keep-alive of 0 is a real value and is sent; the negative one is what turns it off. 0x1FF
    // goes out as its low byte, 0xFF, and comes before the mute poll.
    const Case cases[] = {
        { -1, { mic({ 8, 1 }) } },
        { 0x1FF, { mic({ 6, 0, 0xFF }), mic({ 8, 1 }) } },
        { 0, { mic({ 6, 0, 0 }), mic({ 8, 1 }) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keepAlive);
        plug(P::brambleUsb);
        attach(c.keepAlive);
        const auto start = stepping.nowMs();
        for (int i = 0; i < 4; ++i)
            tick(500);
        const auto log = backend->outputLog();
        // Fatal, because the loop below relies on the log being whole ticks one after the other.
        ASSERT_EQ(log.size(), 4 * c.perTick.size());
        for (std::size_t i = 0; i < log.size(); ++i)
        {
            const auto& expected = c.perTick[i % c.perTick.size()];
            EXPECT_EQ(log[i].reportId, expected.first);
            EXPECT_EQ(log[i].bytes, expected.second);
            // The division gives the tick an entry belongs to. With two entries per tick, entry 3
            // is in tick 3 / 2 + 1 = 2 and is due at 1000 ms.
            EXPECT_EQ(log[i].timeMs - start, std::int64_t(500 * (i / c.perTick.size() + 1))) << "every 500 ms";
        }
        bramble.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

TEST_F(BrambleTest, APolledMuteIsStoredWithoutBeingSentBack)
{
    plug(P::brambleUsb);
    attach();
    unit->setSetting(8, 1);
    tick(500);
    EXPECT_TRUE(bramble->inputMute.get());
    // The log holds the poll itself and no { 8, 0, 1 }, so storing the polled value did not run
    // the write slot.
    EXPECT_EQ(sent(), (Sent { mic({ 8, 1 }) }));
}

TEST_F(BrambleTest, AMuteChangedWhileAPollIsInFlightDropsThatPollOnce)
{
    plug(P::brambleUsb);
    attach();
    stepping.advance(500); // the tick read "unmuted" and posted it
    // This write reaches the unit after the poll was answered, so the value waiting in the queue
    // is older than the property. Applying it would unmute against the user's change.
    bramble->inputMute.set(true);
    EXPECT_EQ(sent().back(), mic({ 8, 0, 1 }));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(bramble->inputMute.get()) << "the stale poll was dropped";

    // Without a change of the property in between, nothing is pending any more. A drop that lasted
    // longer than one poll would keep the mute on here.
    unit->setSetting(8, 0); // muted off at the unit
    tick(500);
    EXPECT_FALSE(bramble->inputMute.get()) << "the next poll is applied";
}

TEST_F(BrambleTest, APostedValueAfterDestructionDoesNothing)
{
    plug(P::brambleUsb);
    attach();
    unit->setSetting(8, 1);
    // Advanced without pumping, so the polled value is still queued when the object is destroyed
    // and its delivery runs after that.
    stepping.advance(500);
    bramble.reset();
    EXPECT_TRUE(testing_support::pumpPosted());
}

TEST_F(BrambleTest, AFailedPollChangesNothing)
{
    for (const auto& fault : { Fault::drop(), Fault::negative(), Fault::shortReply(2), Fault::wrongEcho() })
    {
        plug(P::brambleUsb);
        attach();
        bramble->inputMute.set(true);
        // Without this tick the poll below would be dropped because of the pending write, and the
        // mute would stay on whether or not the failure was handled.
        tick(500); // drops this poll, as a write was pending
        unit->addFault(fault);
        unit->setSetting(8, 0);
        tick(500);
        EXPECT_TRUE(bramble->inputMute.get());
        bramble.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

// --- Bramble USB: writes ------------------------------------------------------

TEST_F(BrambleTest, MonitoringOnResendsTheLevelFirst)
{
    plug(P::brambleUsb);
    attach();
    bramble->directMonitorLevel.set(42);
    bramble->directMonitor.set(true);
    bramble->directMonitor.set(false);
    // Setting 42 writes the level at once. Switching on writes the level again and then the
    // switch; switching off writes the switch alone.
    EXPECT_EQ(sent(), (Sent { mic({ 4, 0, 42 }), mic({ 4, 0, 42 }), mic({ 3, 0, 1 }), mic({ 3, 0, 0 }) }));
}

TEST_F(BrambleTest, EachSettingIsWrittenWithItsCommand)
{
    struct Case
    {
        void (*change)(BrambleUsb&);
        Sent expected;
    };
    // Whatever is not off is written as 1, even 150 Hz, whose own value is 2, and the undefined 7.
    // The level goes out as it is, 200 included.
    const Case cases[] = {
        { [](BrambleUsb& b) { b.highPassFilter.set(highPass150Hz); }, { mic({ 1, 0, 1 }) } },
        { [](BrambleUsb& b) { b.highPassFilter.set(highPass75Hz); }, { mic({ 1, 0, 1 }) } },
        { [](BrambleUsb& b) { b.highPassFilter.set(static_cast<HighPassFiltrable>(7)); }, { mic({ 1, 0, 1 }) } },
        { [](BrambleUsb& b) { b.identify.set(true); }, { mic({ 5, 0, 1 }) } },
        { [](BrambleUsb& b) { b.inputMute.set(true); }, { mic({ 8, 0, 1 }) } },
        { [](BrambleUsb& b) { b.directMonitorLevel.set(200); }, { mic({ 4, 0, 200 }) } },
    };
    plug(P::brambleUsb);
    // The filter is read as on, so that setting it off below is a change and gets written.
    unit->setSetting(1, 1);
    attach();
    bramble->highPassFilter.set(highPassOff);
    EXPECT_EQ(sent(), (Sent { mic({ 1, 0, 0 }) }));
    for (const auto& c : cases)
    {
        backend->clearOutputLog();
        // Back to off, so that the high-pass cases start from a different value. The write this
        // may cause is cleared before the change under test.
        bramble->highPassFilter.set(highPassOff);
        backend->clearOutputLog();
        c.change(*bramble);
        EXPECT_EQ(sent(), c.expected);
    }
}

// --- Linnet 5th Gen -----------------------------------------------------------

TEST_F(LinnetTest, TakesBothStudioProductsAndNoOther)
{
    struct Case
    {
        std::uint16_t product;
        bool taken;
    };
    for (const auto& c : { Case { P::linnetFifthGen, true }, Case { P::linnetFifthGenB, true },
                           Case { P::brambleUsb, false } })
    {
        SCOPED_TRACE(c.product);
        plug(c.product);
        // Stored as 150 Hz by a product that is taken, since the Linnet keeps the value 2 as it
        // is; a refused product leaves the filter off.
        unit->setSetting(1, 2);
        // Without processing, so the chain holds no handle of its own.
        linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxDisabled);
        linnet->target.set(id);
        EXPECT_EQ(linnet->zarnexFx->targetId.get(), id);
        EXPECT_EQ(linnet->depthSparklePunch->active.get(), c.taken);
        EXPECT_EQ(backend->openCount(unitHandle), c.taken ? 1u : 0u);
        EXPECT_EQ(linnet->highPassFilter.get(), c.taken ? highPass150Hz : highPassOff) << "stored unchanged";
        backend->clearOutputLog();
        tick(100);
        // The float mode query goes out on report 2, unlike the settings, which use report 8.
        const Sent query = { { 2, payload({ 0x4E, 1 }) } };
        EXPECT_EQ(sent(), c.taken ? query : Sent {}) << "'N' every 100 ms";
        linnet.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

TEST_F(LinnetTest, HighPassValuesAreWrittenUnchanged)
{
    plug(P::linnetFifthGen);
    // Starts at 1 so that the first value set, off, is a change. The three values then differ from
    // one another in turn, and each is written.
    unit->setSetting(1, 1);
    linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxEnabled);
    linnet->target.set(id);
    backend->clearOutputLog();
    for (const auto v : { highPassOff, highPass150Hz, highPass75Hz })
        linnet->highPassFilter.set(v);
    EXPECT_EQ(sent(), (Sent { mic({ 1, 0, 0 }), mic({ 1, 0, 2 }), mic({ 1, 0, 1 }) }));
}

// Any failed 'N' query reads as "not in float mode" on the very next tick.
TEST_F(LinnetTest, FloatModeFollowsTheQueryAndFallsBackWhenItFails)
{
    struct Case
    {
        const char* what;
        void (*breakIt)(hidsim::UsbMicrophoneUnit&);
    };
    // A value of 1 alone counts as float mode, so an answer of 2 ends it just as a missing,
    // refused or shortened answer does.
    const Case cases[] = {
        { "not answering", [](hidsim::UsbMicrophoneUnit& u) { u.setAnswersFloatMode(false); } },
        { "refusing", [](hidsim::UsbMicrophoneUnit& u) { u.addFault(Fault::negative()); } },
        { "echo without data", [](hidsim::UsbMicrophoneUnit& u) { u.addFault(Fault::shortReply(2)); } },
        { "another value", [](hidsim::UsbMicrophoneUnit& u) { u.setFloatMode(2); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        plug(P::linnetFifthGen);
        linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxEnabled);
        linnet->target.set(id);
        unit->setFloatMode(1);
        tick(100);
        // The property has to be on first, or finding it off after the fault would prove nothing.
        ASSERT_TRUE(linnet->floatMode.get());
        c.breakIt(*unit);
        tick(100);
        EXPECT_FALSE(linnet->floatMode.get());
        linnet.reset();
        table.reset();
        backend->unplug(unitHandle);
    }
}

// The 100 ms query of a float mode that stays as it is wakes no message
// thread; a change at the unit, or of the property on the program's side,
// is posted at the next tick.
TEST_F(LinnetTest, AFloatModeThePropertyHoldsIsNotPosted)
{
    plug(P::linnetFifthGen);
    linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxDisabled);
    linnet->target.set(id);
    const auto postedBy = [this](int ticks) {
        // The counter belongs to the whole program and not to this object, so the difference over
        // the ticks is what counts.
        const auto before = MessageThreadPoster::messagesPosted();
        for (int i = 0; i < ticks; ++i)
            tick(100);
        return MessageThreadPoster::messagesPosted() - before;
    };
    EXPECT_EQ(postedBy(5), 0u);
    unit->setFloatMode(1);
    EXPECT_EQ(postedBy(1), 1u);
    EXPECT_TRUE(linnet->floatMode.get());
    EXPECT_EQ(postedBy(5), 0u);

    // The polled value is compared with what the property holds now, not with the last answer. The
    // unit still says 1, so the program's false differs and is put right by one post.
    linnet->floatMode.set(false); // as the session's record would
    EXPECT_EQ(postedBy(1), 1u);
    EXPECT_TRUE(linnet->floatMode.get()) << "the unit's value again";
}

TEST_F(LinnetTest, APostedValueAfterDestructionDoesNothing)
{
    plug(P::linnetFifthGen);
    linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxEnabled);
    linnet->target.set(id);
    unit->setFloatMode(1);
    // The query has read 1 and posted it, and the object goes before the message is delivered.
    stepping.advance(100);
    linnet.reset();
    EXPECT_TRUE(testing_support::pumpPosted());
}

// --- both: destruction with real threads ---------------------------------------

namespace {

// Runs on the real clock, so ticks come on their own threads and can overlap with the destruction
// on the test's thread.
class MicrophoneThreadTest : public MicrophoneRig
{
protected:
    MicrophoneThreadTest() : MicrophoneRig(true) {}

    // Waits (real time, no message loop) until the unit has seen n requests.
    [[nodiscard]] bool waitForRequests(std::size_t n)
    {
        // Gives up after 5000 sleeps of at least 1 ms. The count is checked once more on return,
        // so a request that arrives during the last sleep still counts.
        for (int i = 0; i < 5000 && unit->requestCount() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return unit->requestCount() >= n;
    }
};

} // namespace

// A tick's poll has posted its value and the next tick is inside its
// exchange when the object goes: destruction waits for the tick, and neither
// the tick nor the posts touch the object afterwards.
TEST_F(MicrophoneThreadTest, DestructionWithATickAndPostsInFlight)
{
    // With a keep-alive a Bramble tick makes two requests, the keep-alive and the mute poll; a
    // Linnet tick makes its one query.
    struct Case
    {
        std::uint16_t product;
        std::size_t requestsPerTick;
    };
    for (const auto& c : { Case { P::brambleUsb, 2 }, Case { P::linnetFifthGen, 1 } })
    {
        SCOPED_TRACE(c.product);
        plug(c.product);
        unit->setSetting(8, 1);
        unit->setFloatMode(1);
        if (c.product == P::brambleUsb)
        {
            bramble = std::make_unique<BrambleUsb>(*table, ZarnexFx::fxEnabled, 3);
            bramble->target.set(id);
        }
        else
        {
            linnet = std::make_unique<LinnetFifthGen>(*table, ZarnexFx::fxEnabled);
            linnet->target.set(id);
        }
        ASSERT_TRUE(waitForRequests(unit->requestCount() + c.requestsPerTick)) << "a tick that posts";
        const auto seen = unit->requestCount();
        // The next request is held for 300 ms, which leaves time to destroy the object while the
        // tick waits for its answer.
        unit->addFault(Fault::delay(300));
        ASSERT_TRUE(waitForRequests(seen + 1)) << "a tick inside an exchange";
        // One of the two pointers is empty in each case, and resetting that one does nothing.
        bramble.reset();
        linnet.reset();
        EXPECT_TRUE(testing_support::pumpPosted());
        table.reset();
        backend->unplug(unitHandle);
    }
}

} // namespace bramble_linnet_tests
