// The receiver base on a simulated wireless unit: the output gain and its
// mode changes, the output mode and its split flag, the held split output,
// the through-transmitters following the receiver's target, and one poll
// tick, all checked as the report-9 requests that reach the unit. Ticks run
// inside advance() of the stepping clock; posted values land with pumpPosted().
#include "devices/wireless/WirelessRxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "platform/system/MessageThreadPoster.h"
#include "tests/devices/RecordCopy.h"
#include "tests/devices/usb/MicrophoneTestSupport.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_rx_device_tests {

namespace {

namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using testing_support::pumpPosted;
using wireless_test::Bytes;
using wireless_test::msg;
using wireless_test::readMsg;
// The report-9 payloads, each as the unit must receive it.
using Requests = std::vector<Bytes>;

// The test transmitters share fixed data and differ only in their name, so a test can tell from a
// published name which slot a reading came from.
hidsim::WirelessReceiverUnit::Transmitter presentTransmitter(std::string name)
{
    return wireless_test::presentTransmitter(P::airlet2Tx, 12345, 0x0121, 80, std::move(name));
}

// The fixture plugs one simulated receiver unit and aims a WirelessRxDevice at it. Tests arrange
// the unit through `unit`, act through `rx`, and compare the logged requests. The constructor body
// can plug the unit because the default member initialisers have run by then.
class WirelessRxTest : public wireless_test::WirelessBench
{
protected:
    // Well past the origin, so no through-transmitter counts a failure at 0 as recent.
    WirelessRxTest() : WirelessBench(1'000'000) { plug(); }

    // The counter goes up before it is used, so the first serial is RX-1 and a repeated call would
    // plug a unit with a new serial rather than reuse the old one.
    void plug() { id = plugModel(P::airlet2Rx, unit, "RX-" + std::to_string(++plugged)); }

    // A receiver aimed at the unit (synchronised), the log cleared after.
    WirelessRxDevice& make(bool forceSplitOutput = false)
    {
        // Assigning over an existing receiver builds the new one before the old one is destroyed,
        // so both would briefly work on the same unit. Tests that call make() in a loop therefore
        // reset rx at the end of each round.
        rx = std::make_unique<WirelessRxDevice>(*table, forceSplitOutput);
        rx->target.set(id);
        // Synchronising posts values for the message thread. They must land here; left queued,
        // they could arrive later and overwrite what a test has set by then.
        EXPECT_TRUE(pumpPosted()) << "what aiming the device posted";
        backend.clearOutputLog();
        return *rx;
    }

    // The report-9 payloads written since the log was last cleared.
    Requests sent() const { return wireless_test::payloadsSent(backend); }
    // Used where a test checks several steps in turn: each comparison then covers just the
    // requests since the one before.
    Requests takeSent() { return taken(sent()); }
    // The reads among sent() ([c, 1, i]).
    Requests readsSent() const { return wireless_test::readsAmong(sent()); }
    Requests writesSent() const { return wireless_test::writesAmong(sent()); }

    // Changes made inside fn count as readings from the unit: the properties take them but nothing
    // is written out. Tests use it to set a starting state without disturbing the log.
    template <typename Fn>
    void asFromDevice(Fn fn)
    {
        wireless_test::asFromDevice(*rx, fn);
    }
    void startPolling() { WirelessBench::startPolling(*rx); }

    void bothTransmittersPresent()
    {
        unit->setTransmitter(0, presentTransmitter("TX one"));
        unit->setTransmitter(1, presentTransmitter("TX two"));
    }

    std::shared_ptr<hidsim::WirelessReceiverUnit> unit = std::make_shared<hidsim::WirelessReceiverUnit>();
    int id = -1;
    int plugged = 0;
    // Declared last, so it is destroyed before the other members and before the bench base that
    // holds the device table it was built on.
    std::unique_ptr<WirelessRxDevice> rx;
};

// --- output gain -------------------------------------------------------------

TEST_F(WirelessRxTest, EachGainControlIsWrittenOnlyInItsOwnMode)
{
    auto& r = make();
    struct Control
    {
        const char* name;
        // A control that belongs to one mode repeats it, as in { 0, 0 }, so the check below can
        // compare against both entries without a special case.
        int ownModes[2];
        std::function<void(int)> set;
    };
    // Set on the receiver, and on a record following it as the session keeps one.
    for (const bool recordFollows : { false, true })
    {
        // The optionals stay empty in the first pass, and the setters below then fall back to the
        // receiver's own property. The type is spelled out because an optional must name it before
        // there is an object to deduce it from.
        std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, WirelessDevice::CoarseGain>> coarse;
        std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, WirelessDevice::OutputFineGain>> fine;
        std::optional<device_test::RecordCopy<sigslot::detail::null_mutex, int>> headphone, headset;
        if (recordFollows)
        {
            coarse.emplace(r.coarseGain);
            fine.emplace(r.fineGain);
            headphone.emplace(r.headphoneLevel);
            headset.emplace(r.headsetLevel);
        }
        const std::vector<Control> controls {
            { "coarse",
              { 0, 0 },
              [&](int v) { (coarse ? coarse->copy : r.coarseGain).set(WirelessDevice::CoarseGain(v)); } },
            { "fine",
              { 1, 1 },
              [&](int v) { (fine ? fine->copy : r.fineGain).set(WirelessDevice::OutputFineGain(v)); } },
            // The two levels are one value: either is written in both level modes, once.
            { "headphone", { 3, 4 }, [&](int v) { (headphone ? headphone->copy : r.headphoneLevel).set(v); } },
            { "headset", { 3, 4 }, [&](int v) { (headset ? headset->copy : r.headsetLevel).set(v); } },
        };
        // Counts up before each use, so every round of a pass sets a level not yet used in it and
        // no write can be missing merely because the value was already there. Coarse in mode 0
        // sets 2 and expects { 5, 0, 0, 2 }; headphone in mode 3 is the fourteenth round, sets 15
        // and expects { 5, 0, 3, 15 }.
        int value = 1;
        for (const auto& control : controls)
            for (int mode = 0; mode <= 4; ++mode)
            {
                SCOPED_TRACE(std::string(control.name) + " in mode " + std::to_string(mode)
                             + (recordFollows ? ", set on a record following the receiver" : ""));
                // The mode is stored as a reading, and the log cleared after it, so that the
                // request compared below can come only from the gain control.
                asFromDevice([&] { r.outputGainMode.set(WirelessDevice::OutputGainMode(mode)); });
                backend.clearOutputLog();
                const int level = ++value;
                control.set(level);
                const bool own = mode == control.ownModes[0] || mode == control.ownModes[1];
                const auto expected = own ? Requests { msg({ 5, 0, std::uint8_t(mode), std::uint8_t(level) }) }
                                          : Requests {};
                EXPECT_EQ(takeSent(), expected);
                // The two levels must agree in every mode, including those in which neither is
                // written, because the switch to mode 3 or 4 sends whatever is held.
                EXPECT_EQ(r.headphoneLevel.get(), r.headsetLevel.get());
            }
        if (recordFollows)
        {
            EXPECT_EQ(headphone->copy.get(), headset->copy.get());
        }
    }
}

TEST_F(WirelessRxTest, ALevelOutsideAByteGoesOutAsTheNearestByte)
{
    auto& r = make();
    asFromDevice([&] { r.outputGainMode.set(WirelessDevice::gainHeadphone); });
    // The mode was stored as headphone first, so the level is the active gain and is written at
    // once. 300 must go out as 255, not wrap round to 44, and -5 as 0, not as 251.
    r.headphoneLevel.set(300);
    r.headphoneLevel.set(-5);
    EXPECT_EQ(sent(), (Requests { msg({ 5, 0, 3, 255 }), msg({ 5, 0, 3, 0 }) }));
}

// One row of the mode-change table. The receiver is put into mode `from` with the given gains
// stored, then switched to `to`. The single `level` fills both the headphone and the headset
// property, which share one value.
struct ModeChange
{
    const char* name;
    bool convert;
    int from;
    int fine, coarse, level;
    int to;
    // The one request the switch must cause; nullopt means that it must cause none, which is the
    // case for mode 2.
    std::optional<Bytes> sent;
};

TEST_F(WirelessRxTest, AModeChangeSendsTheLevelOfTheNewMode)
{
    // With conversion on, fine 0 to 2 becomes coarse 0, 3 to 6 becomes 1, 7 to 10 becomes 2, and
    // 11 falls back to 0. The other way, coarse 0, 1 and 2 become fine 2, 6 and 10, the top of
    // each band, and an unknown coarse 3 becomes 0. A round trip can therefore move the gain: fine
    // 4 goes to coarse 1 and comes back as 6. Without conversion, the gain already held for the
    // new mode is sent.
    const std::vector<ModeChange> cases {
        { "fine 0 -> coarse low", true, 1, 0, 2, 0, 0, msg({ 5, 0, 0, 0 }) },
        { "fine 2 -> coarse low", true, 1, 2, 2, 0, 0, msg({ 5, 0, 0, 0 }) },
        { "fine 3 -> coarse mid", true, 1, 3, 0, 0, 0, msg({ 5, 0, 0, 1 }) },
        { "fine 6 -> coarse mid", true, 1, 6, 0, 0, 0, msg({ 5, 0, 0, 1 }) },
        { "fine 7 -> coarse high", true, 1, 7, 0, 0, 0, msg({ 5, 0, 0, 2 }) },
        { "fine 10 -> coarse high", true, 1, 10, 0, 0, 0, msg({ 5, 0, 0, 2 }) },
        { "fine 11 -> coarse low", true, 1, 11, 2, 0, 0, msg({ 5, 0, 0, 0 }) },
        { "converted coarse equal to the old one still sent", true, 1, 10, 2, 0, 0, msg({ 5, 0, 0, 2 }) },
        { "coarse low -> fine 2", true, 0, 9, 0, 0, 1, msg({ 5, 0, 1, 2 }) },
        { "coarse mid -> fine 6", true, 0, 9, 1, 0, 1, msg({ 5, 0, 1, 6 }) },
        { "coarse high -> fine 10", true, 0, 9, 2, 0, 1, msg({ 5, 0, 1, 10 }) },
        { "coarse 3 -> fine 0", true, 0, 9, 3, 0, 1, msg({ 5, 0, 1, 0 }) },
        { "to coarse unconverted", false, 1, 4, 2, 0, 0, msg({ 5, 0, 0, 2 }) },
        { "to fine unconverted", false, 0, 7, 1, 0, 1, msg({ 5, 0, 1, 7 }) },
        { "to headphone", true, 0, 9, 1, 9, 3, msg({ 5, 0, 3, 9 }) },
        { "to headset", true, 3, 9, 1, 12, 4, msg({ 5, 0, 4, 12 }) },
        { "to headphone unconverted", false, 1, 9, 1, 7, 3, msg({ 5, 0, 3, 7 }) },
        { "to camera or preset", true, 1, 4, 2, 5, 2, std::nullopt },
        { "to camera from coarse", true, 0, 4, 2, 5, 2, std::nullopt },
    };
    auto& r = make();
    for (const bool recordFollows : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(recordFollows ? "a record follows the receiver, the mode set there" : "the receiver alone");
            // The mode is stored before the gains, so whatever that mode change does to them, the
            // row's own numbers are what the receiver holds when the tested switch comes.
            asFromDevice([&] {
                r.outputGainMode.set(WirelessDevice::OutputGainMode(c.from));
                r.fineGain.set(WirelessDevice::OutputFineGain(c.fine));
                r.coarseGain.set(WirelessDevice::CoarseGain(c.coarse));
                r.headsetLevel.set(c.level);
            });
            r.convertGainOnModeChange = c.convert;
            backend.clearOutputLog();
            if (recordFollows)
            {
                // The converted gain reaches the record and still goes out once.
                device_test::RecordCopy mode(r.outputGainMode);
                // The copies are made after the starting state is in place and live only for this
                // row, so the next row begins without followers. All five gain properties are
                // followed, since a converted value that travels to a record and back could
                // otherwise cause a second write.
                device_test::RecordCopy coarse(r.coarseGain);
                device_test::RecordCopy fine(r.fineGain);
                device_test::RecordCopy headphone(r.headphoneLevel);
                device_test::RecordCopy headset(r.headsetLevel);
                mode.copy.set(WirelessDevice::OutputGainMode(c.to));
                // The mode was set on the record, but the conversion happens on the receiver. The
                // converted gain has to come back to the records, or the two would show different
                // gains.
                EXPECT_EQ(int(coarse.copy.get()), int(r.coarseGain.get()));
                EXPECT_EQ(int(fine.copy.get()), int(r.fineGain.get()));
            }
            else
                r.outputGainMode.set(WirelessDevice::OutputGainMode(c.to));
            EXPECT_EQ(takeSent(), c.sent ? Requests { *c.sent } : Requests {});
            // Only coarse and fine are converted, so only there can the held property differ from
            // what was sent. Byte 3 of the request is the gain, after the command, the write
            // marker and the mode.
            if (c.sent && c.to <= 1)
            {
                const int held = c.to == 0 ? int(r.coarseGain.get()) : int(r.fineGain.get());
                EXPECT_EQ(held, int((*c.sent)[3])) << "the property holds what was sent";
            }
        }
}

TEST_F(WirelessRxTest, ACoarseChangeInFineModeWaitsForTheSwitchToCoarse)
{
    auto& r = make();
    asFromDevice([&] {
        r.outputGainMode.set(WirelessDevice::gainFine);
        r.fineGain.set(WirelessDevice::OutputFineGain(4));
    });
    // Coarse is not the active gain here, so the new value is kept in the property and no request
    // goes out.
    r.coarseGain.set(WirelessDevice::coarseHigh);
    EXPECT_EQ(takeSent(), Requests {});
    // The switch converts fine 4 to coarse mid, and this replaces the high stored a moment ago.
    // The unit gets mid, and the property must say mid as well, not the high it was given.
    r.outputGainMode.set(WirelessDevice::gainCoarse);
    EXPECT_EQ(takeSent(), (Requests { msg({ 5, 0, 0, 1 }) })) << "converted from fine 4";
    EXPECT_EQ(r.coarseGain.get(), WirelessDevice::coarseMid);
}

TEST_F(WirelessRxTest, NoGainWriteWhileStoringOrWithTheGainDisabled)
{
    auto& r = make();
    const auto changeEverything = [&] {
        // The list passes through all five modes, includes a fine to coarse switch that would
        // convert, and ends in mode 0, so the second run, with the gain disabled, again starts
        // with a real change to mode 1.
        for (int mode : { 1, 0, 3, 4, 2, 0 })
        {
            r.outputGainMode.set(WirelessDevice::OutputGainMode(mode));
            // The remainder keeps the coarse gain within 0 to 2 while still changing it every
            // time: 2 goes to 0, not to 3.
            r.coarseGain.set(WirelessDevice::CoarseGain((r.coarseGain.get() + 1) % 3));
            r.fineGain.set(WirelessDevice::OutputFineGain(r.fineGain.get() + 1));
            r.headphoneLevel.set(r.headphoneLevel.get() + 1);
            r.headsetLevel.set(r.headsetLevel.get() + 1);
        }
    };
    asFromDevice(changeEverything);
    EXPECT_EQ(takeSent(), Requests {}) << "while storing";
    // The fence may be armed only by a real write. Armed without one, it would throw away the next
    // genuine reading of the gain.
    EXPECT_FALSE(r.WirelessGainMode::readFence.dropsNextRead());
    r.gainModeEnabled = false;
    changeEverything();
    EXPECT_EQ(takeSent(), Requests {}) << "gain disabled";
    EXPECT_FALSE(r.WirelessGainMode::readFence.dropsNextRead());
}

TEST_F(WirelessRxTest, AGainReadRightAfterAGainWriteIsDropped)
{
    unit->setEntry(5, { 0, 0 });
    auto& r = make();
    startPolling();
    tick();
    // Coarse is the active mode after the first tick, so this writes mid to the unit at once and
    // arms the fence against a gain reading that may predate the write.
    r.coarseGain.set(WirelessDevice::coarseMid);
    EXPECT_EQ(unit->entry(5)[1], 1);
    EXPECT_TRUE(r.WirelessGainMode::readFence.dropsNextRead());
    unit->setEntry(5, { 0, 2 }); // as read before the write took effect
    tick();
    EXPECT_EQ(r.coarseGain.get(), WirelessDevice::coarseMid) << "dropped once";
    EXPECT_FALSE(r.WirelessGainMode::readFence.dropsNextRead());
    // The fence was used up by the tick before. The same reading of 2 now counts as the unit's
    // present state and is stored as high, so a change made at the unit is delayed by one tick but
    // not lost.
    tick();
    EXPECT_EQ(r.coarseGain.get(), WirelessDevice::coarseHigh);
}

TEST_F(WirelessRxTest, APolledGainIsStoredUnderItsModeWithoutAnEcho)
{
    struct Read
    {
        Bytes reply;
        int mode, coarse, fine, level;
    };
    // The rows build on each other: a reading changes only the gain that belongs to its mode, and
    // the others keep what earlier rows stored. After { 1, 8 } fine stays 8 to the end, and after
    // { 0, 2 } coarse stays 2. The 99 read in mode 2 belongs to no gain and is stored nowhere.
    const std::vector<Read> reads {
        { { 1, 8 }, 1, 0, 8, 0 },   { { 0, 2 }, 0, 2, 8, 0 },   { { 3, 40 }, 3, 2, 8, 40 },
        { { 4, 41 }, 4, 2, 8, 41 }, { { 2, 99 }, 2, 2, 8, 41 },
    };
    auto& r = make();
    startPolling();
    backend.clearOutputLog();
    for (const auto& read : reads)
    {
        SCOPED_TRACE(int(read.reply[0]));
        unit->setEntry(5, read.reply);
        tick();
        EXPECT_EQ(int(r.outputGainMode.get()), read.mode);
        EXPECT_EQ(int(r.coarseGain.get()), read.coarse);
        EXPECT_EQ(int(r.fineGain.get()), read.fine);
        EXPECT_EQ(r.headphoneLevel.get(), read.level);
        EXPECT_EQ(r.headsetLevel.get(), read.level);
    }
    EXPECT_EQ(writesSent(), Requests {}) << "nothing read is written back";
}

// --- output mode ---------------------------------------------------------------

TEST_F(WirelessRxTest, OutputModeIsWrittenWithTheInverseSplitFlag)
{
    auto& r = make();
    // One change makes two requests in a fixed order: the mode under command 6, then the split
    // flag under command 20 with the opposite value. Mode 1 gives flag 0, and mode 0, which is
    // split, gives flag 1.
    r.outputMode.set(1);
    EXPECT_EQ(takeSent(), (Requests { msg({ 6, 0, 1 }), msg({ 20, 0, 0 }) }));
    r.outputMode.set(0);
    EXPECT_EQ(takeSent(), (Requests { msg({ 6, 0, 0 }), msg({ 20, 0, 1 }) }));
    EXPECT_EQ(unit->byte(6), 0);
    EXPECT_EQ(unit->byte(20), 1);
}

TEST_F(WirelessRxTest, APolledOutputModeIsStoredAndARecentWriteWins)
{
    auto& r = make();
    startPolling();
    unit->setByte(6, 1);
    tick();
    EXPECT_EQ(r.outputMode.get(), 1);
    EXPECT_EQ(writesSent(), Requests {}) << "no echo";

    r.outputMode.set(0);
    // The write just made put 0 into the unit. Setting the byte back to 1 imitates a reply from
    // before it, which the first tick must ignore; when the second tick still reads 1, it is a
    // real change and is taken.
    unit->setByte(6, 1); // a reading older than the write
    tick();
    EXPECT_EQ(r.outputMode.get(), 0) << "dropped once";
    tick();
    EXPECT_EQ(r.outputMode.get(), 1);
}

// Readings still queued when the program writes may each predate the write,
// however many wait: none of them undoes it, and none makes the program write
// the setting again.
TEST_F(WirelessRxTest, EveryReadingQueuedBeforeAWriteIsDropped)
{
    auto& r = make();
    unit->setByte(6, 0);
    // Poll is called directly instead of through tick(), so what it reads stays in the message
    // queue and a write can be placed between the reading and its storing.
    ASSERT_TRUE(r.Poll(false));
    ASSERT_TRUE(r.Poll(false)); // two readings of split, not stored yet
    r.outputMode.set(1);
    // The write reaches the unit straight from set(), before any message is pumped, so both queued
    // readings are already out of date when they land.
    EXPECT_EQ(unit->byte(6), 1);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(r.outputMode.get(), 1) << "neither queued reading undoes the write";

    // The reading that may have been under way goes too; the next is taken.
    unit->setByte(6, 0);
    ASSERT_TRUE(r.Poll(false));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(r.outputMode.get(), 1);
    ASSERT_TRUE(r.Poll(false));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(r.outputMode.get(), 0) << "a reading begun after the write is stored";
}

TEST_F(WirelessRxTest, AHeldSplitOutputIsSetAtSynchronisationAndReleasedAtDestruction)
{
    bothTransmittersPresent(); // no absent notices among the writes
    rx = std::make_unique<WirelessRxDevice>(*table, true);
    rx->target.set(id);
    // The split flag must be the last request of the synchronisation, after its reads, and the
    // only write among them. The log is read without pumping first, so the flag cannot depend on a
    // posted message.
    const auto atSync = sent();
    ASSERT_FALSE(atSync.empty());
    EXPECT_EQ(atSync.back(), msg({ 20, 0, 1 }));
    EXPECT_EQ(writesSent(), (Requests { msg({ 20, 0, 1 }) }));
    backend.clearOutputLog();

    rx->outputMode.set(1);
    EXPECT_EQ(takeSent(), Requests {}) << "outputMode is not written";
    // With the output held split, the program neither writes nor polls command 6. The property is
    // checked as well as the log, so that a stored reading would show too.
    unit->setByte(6, 1);
    rx->pollingActive.set(true);
    tick();
    const auto polled = sent();
    EXPECT_EQ(std::count(polled.begin(), polled.end(), readMsg(6)), 0) << "nor read";
    EXPECT_EQ(rx->outputMode.get(), 1) << "left as it was";
    backend.clearOutputLog();

    // The destructor gives the split output back by writing flag 0, which undoes the 1 sent at
    // synchronisation.
    rx.reset();
    EXPECT_EQ(sent(), (Requests { msg({ 20, 0, 0 }) }));
}

TEST_F(WirelessRxTest, AHeldSplitOutputIsNotReleasedOnAUnitThatHasGone)
{
    bothTransmittersPresent();
    make(true);
    backend.unplug(handle);
    table->Refresh();
    // Cleared once the unit is gone and the table refreshed, so that anything in the log
    // afterwards could come only from the destructor.
    backend.clearOutputLog();
    rx.reset();
    EXPECT_EQ(sent(), Requests {});
}

// --- the through-transmitters ------------------------------------------------

TEST_F(WirelessRxTest, TheThroughTransmittersFollowEveryTargetChange)
{
    // Built without make(), because the change counters have to be connected before the receiver
    // gets its first target.
    rx = std::make_unique<WirelessRxDevice>(*table, false);
    std::array<int, 2> retargets {};
    for (std::size_t n = 0; n < 2; ++n)
    {
        EXPECT_EQ(rx->throughTransmitters[n]->transmitterIndex, int(n));
        // The index is captured by value since each slot outlives its loop round; the counters are
        // captured by reference and belong to the test.
        rx->throughTransmitters[n]->target.changed.connect([&retargets, n](int) { ++retargets[n]; });
    }
    rx->target.set(id);
    for (auto& tx : rx->throughTransmitters)
        EXPECT_EQ(tx->target.get(), id);
    EXPECT_EQ(retargets, (std::array<int, 2> { 1, 1 }));

    rx->target.set(-1);
    for (auto& tx : rx->throughTransmitters)
        EXPECT_EQ(tx->target.get(), -1);

    // Already aimed there, yet both re-target.
    for (auto& tx : rx->throughTransmitters)
        tx->target.set(id);
    // The transmitters were just aimed at the unit by hand while the receiver was still at -1, and
    // that counted too. Starting again from zero shows that the receiver's change notifies both of
    // them although their target value stays the same, and that setAlways does so even when the
    // receiver's own target is unchanged.
    retargets = {};
    rx->target.set(id);
    EXPECT_EQ(retargets, (std::array<int, 2> { 1, 1 }));
    rx->target.setAlways(id);
    EXPECT_EQ(retargets, (std::array<int, 2> { 2, 2 }));
}

// A receiver on firmware that takes the short report.
class ShortReportRx : public WirelessRxDevice
{
public:
    ShortReportRx(HidDevices& devices, bool forceSplitOutput) : WirelessRxDevice(devices, forceSplitOutput) {}
    // Traffic has to end while this class is still whole. Once its destructor has finished,
    // virtual calls reach the base class's UsesShortReports instead of the override.
    ~ShortReportRx() override { stopTraffic(); }
    bool UsesShortReports(std::uint32_t) const override { return true; }
};

TEST_F(WirelessRxTest, TheReportLengthIsHandedToBothTransmitters)
{
    auto& r = make();
    EXPECT_EQ(r.SetReportLength(true), 27);
    for (auto& tx : r.throughTransmitters)
        EXPECT_EQ(tx->reportLength(), 27);
    EXPECT_EQ(r.SetReportLength(false), 36);
    for (auto& tx : r.throughTransmitters)
        EXPECT_EQ(tx->reportLength(), 36);

    // Handed on after the transmitters took the new target, so it lasts.
    auto shortRx = std::make_unique<ShortReportRx>(*table, false);
    // No length is set by hand here: aiming the receiver asks UsesShortReports and picks 27. Had
    // the transmitters received the length before their new target, re-aiming them could have put
    // it back to the long one.
    shortRx->target.set(id);
    EXPECT_EQ(shortRx->reportLength(), 27);
    for (auto& tx : shortRx->throughTransmitters)
        EXPECT_EQ(tx->reportLength(), 27);
}

// --- the tick ------------------------------------------------------------------

TEST_F(WirelessRxTest, ATickReadsTheReceiverThenEachTransmitterStatusAndName)
{
    bothTransmittersPresent();
    unit->setEntry(5, { 1, 7 });
    unit->setByte(6, 1);
    unit->setU32(1, 1'700'000'000);
    auto& r = make();
    startPolling();
    backend.clearOutputLog();
    tick();
    // The receiver's own reads, 0, 1, 5 and 6, come first. Then each transmitter is completed
    // before the next: status 11 and name 15 for the first, status 12 and name 16 for the second.
    EXPECT_EQ(sent(), (Requests { readMsg(0), readMsg(1), readMsg(5), readMsg(6), readMsg(11), readMsg(15), readMsg(12),
                                  readMsg(16) }));
    EXPECT_EQ(r.outputMode.get(), 1);
    EXPECT_EQ(int(r.fineGain.get()), 7);
    for (auto& tx : r.throughTransmitters)
    {
        EXPECT_TRUE(tx->presenceReset.get());
        EXPECT_EQ(tx->deviceClock.get(), r.deviceClock.get()) << "the receiver's clock";
    }
    EXPECT_EQ(r.deviceClock.get(), 1'700'000'000u);
}

// The transmitters' answers wake the message thread with the receiver's,
// not once more each.
TEST_F(WirelessRxTest, ATickHandsItsAnswersAndItsTransmittersOverInOneMessage)
{
    bothTransmittersPresent();
    auto& r = make();
    startPolling();
    // The count is shared by the whole program and never starts at zero for a test, so only the
    // difference over the tick means anything.
    const auto before = MessageThreadPoster::messagesPosted();
    // The clock is advanced directly so that the tick runs without being pumped. The posted
    // messages can then be counted before any of them is handled.
    clock.advance(500);
    EXPECT_EQ(MessageThreadPoster::messagesPosted() - before, 1u);
    ASSERT_TRUE(pumpPosted());
    for (auto& tx : r.throughTransmitters)
    {
        EXPECT_TRUE(tx->presenceReset.get());
        EXPECT_EQ(tx->deviceName.get(), tx->transmitterIndex == 0 ? "TX one" : "TX two");
    }
}

TEST_F(WirelessRxTest, ANameIsReadOnlyForATransmitterThatAnswers)
{
    unit->setTransmitter(0, presentTransmitter("TX one"));
    // Slot 1 stays empty: its status shows product id 0.
    auto& r = make();
    startPolling();
    backend.clearOutputLog();
    tick();
    // The name read 16 is missing: status 12 shows the second slot empty, so the tick stops there
    // for that transmitter.
    EXPECT_EQ(readsSent(),
              (Requests { readMsg(0), readMsg(1), readMsg(5), readMsg(6), readMsg(11), readMsg(15), readMsg(12) }));
    EXPECT_TRUE(r.throughTransmitters[0]->presenceReset.get());
    EXPECT_FALSE(r.throughTransmitters[1]->presenceReset.get());
}

TEST_F(WirelessRxTest, AReceiverInItsCaseCountsBothTransmittersAbsent)
{
    bothTransmittersPresent();
    auto& r = make();
    startPolling();
    tick();
    ASSERT_TRUE(r.throughTransmitters[0]->presenceReset.get());
    // The unit still reports both transmitters as present. Their absence after the next tick comes
    // from the receiver's in-case state alone, and they return once that is cleared.
    r.receiverInCase.set(true);
    tick();
    for (auto& tx : r.throughTransmitters)
        EXPECT_FALSE(tx->presenceReset.get());
    r.receiverInCase.set(false);
    tick();
    for (auto& tx : r.throughTransmitters)
        EXPECT_TRUE(tx->presenceReset.get());
}

// The tick that finds a slot empty sends the absent notice before it
// publishes the absence; the ticks after it send none until the transmitter
// has been found there again, also when it goes a second time.
TEST_F(WirelessRxTest, ATransmitterThatGoesGetsOneAbsentNoticeUntilItIsBack)
{
    for (const int n : { 0, 1 })
    {
        SCOPED_TRACE("transmitter " + std::to_string(n + 1));
        bothTransmittersPresent();
        auto& r = make();
        auto& tx = *r.throughTransmitters[std::size_t(n)];
        startPolling();
        tick();
        ASSERT_TRUE(tx.presenceReset.get());
        for (int away = 1; away <= 2; ++away)
        {
            SCOPED_TRACE("away " + std::to_string(away));
            backend.clearOutputLog();
            unit->removeTransmitter(n);
            for (int i = 0; i < 4; ++i)
                tick();
            EXPECT_FALSE(tx.presenceReset.get());
            EXPECT_EQ(writesSent(), (Requests { msg({ std::uint8_t(26 + n), 0, 0 }) }));
            // The unit's own count grows by one per absence, however many ticks see the slot
            // empty: 1 after the first four ticks away, 2 after the second four.
            EXPECT_EQ(unit->presenceCommands(n), away);
            unit->setTransmitter(n, presentTransmitter(n == 0 ? "TX one" : "TX two"));
            tick();
            ASSERT_TRUE(tx.presenceReset.get());
        }
        // The receiver has to go before the next round builds its own on the same unit, or two of
        // them would be polling it.
        rx.reset();
    }
}

TEST_F(WirelessRxTest, WithoutTheCoreReadsTheGainIsNotRead)
{
    make();
    startPolling();
    unit->addFault(Fault::drop().onlyFor(0));
    unit->addFault(Fault::drop().onlyFor(1));
    backend.clearOutputLog();
    tick();
    const auto reads = readsSent();
    // Guards the range built from the first three reads. Only those are compared, since the point
    // is that command 6 follows directly on the failed 0 and 1, with the gain read 5 left out.
    ASSERT_GE(reads.size(), 3u);
    EXPECT_EQ(Requests(reads.begin(), reads.begin() + 3), (Requests { readMsg(0), readMsg(1), readMsg(6) }));
}

TEST_F(WirelessRxTest, AFailedOutputModeReadPublishesNothingThatTick)
{
    bothTransmittersPresent();
    unit->setByte(6, 1);
    auto& r = make(); // its synchronisation read the output mode ...
    asFromDevice([&] {
        r.outputMode.set(0); // ... so start again from what it was before
        for (auto& tx : r.throughTransmitters)
            tx->presenceReset.set(false);
    });
    startPolling();
    // The fault is spent on the first read it matches, so one tick loses its output mode and the
    // next reads it normally. Output mode and presence are published together; the failed tick
    // therefore leaves both as they were, although the transmitters did answer.
    unit->addFault(Fault::drop().onlyFor(6));
    tick();
    EXPECT_EQ(r.outputMode.get(), 0);
    for (auto& tx : r.throughTransmitters)
        EXPECT_FALSE(tx->presenceReset.get()) << "presence withheld too";
    tick();
    EXPECT_EQ(r.outputMode.get(), 1);
    for (auto& tx : r.throughTransmitters)
        EXPECT_TRUE(tx->presenceReset.get());
}

TEST_F(WirelessRxTest, WithTheSmallestSystemsPollEachTransmitterAnswersItsOwnStatus)
{
    bothTransmittersPresent();
    unit->setU32(1, 1'700'000'000);
    auto& r = make();
    r.usePollMicro = true;
    asFromDevice([&] { r.outputMode.set(1); });
    // The unit now says 0 while the property holds 1. If this kind of poll read the output mode
    // after all, the stored value would change and the check below would fail.
    unit->setByte(6, 0);
    startPolling();
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), (Requests { readMsg(0), readMsg(1) })) << "neither gain nor output mode read";
    std::vector<Bytes> statusRequests;
    // The status requests use another report than the commands, so sent() does not show them and
    // they are picked out of the raw log. The size check protects the two byte accesses.
    for (const auto& record : backend.outputLog())
        if (record.reportId == hidsim::WirelessUnit::updateReport && record.bytes.size() >= 2)
            statusRequests.push_back({ record.bytes[0], record.bytes[1] });
    EXPECT_EQ(statusRequests, (std::vector<Bytes> { { 'U', 1 }, { 'U', 2 } }));
    EXPECT_EQ(r.outputMode.get(), 1) << "not read, so not stored";
    // The receiver's clock must be known to be non-zero, or the zero expected of the transmitters'
    // clocks would prove nothing.
    ASSERT_EQ(r.deviceClock.get(), 1'700'000'000u);
    for (auto& tx : r.throughTransmitters)
    {
        EXPECT_TRUE(tx->presenceReset.get());
        EXPECT_EQ(tx->deviceClock.get(), 0u) << "the clock is not handed on";
    }
}

// --- bad replies on the receiver's own reads ---------------------------------

struct Setting
{
    Bytes gain;
    std::uint8_t mode;
};

TEST_F(WirelessRxTest, EveryBadReplyKeepsTheValuesAndTheNextExchangePairsWithItsOwn)
{
    // Neighbouring settings differ in gain mode, level and output mode, so a reply that is taken
    // for the wrong exchange shows up as a mismatch.
    const Setting first { { 0, 1 }, 1 }, second { { 1, 7 }, 0 }, third { { 3, 33 }, 1 };
    const auto store = [&](const Setting& s) {
        unit->setEntry(5, s.gain);
        unit->setByte(6, s.mode);
    };
    const auto expectGain = [&](const Setting& s) {
        EXPECT_EQ(int(rx->outputGainMode.get()), s.gain[0]);
        // Picks the property that holds the level for the setting's mode. Anything but coarse and
        // fine reads the shared level, which fits mode 3, the only other one used here.
        const int level = s.gain[0] == 0   ? int(rx->coarseGain.get())
                          : s.gain[0] == 1 ? int(rx->fineGain.get())
                                           : rx->headphoneLevel.get();
        EXPECT_EQ(level, s.gain[1]);
    };
    for (const std::uint8_t command : { std::uint8_t(5), std::uint8_t(6) })
        for (const auto& bad : mic_test::badReplies(command))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(command));
            store(first);
            make();
            startPolling();
            tick();
            expectGain(first);
            ASSERT_EQ(rx->outputMode.get(), first.mode);

            store(second);
            unit->addFault(bad.fault);
            tick();
            // The gain is read first; a unit gone at the gain read fails the output mode's too.
            const bool gainFailed = command == 5;
            const bool modeFailed = command == 6 || bad.unplugs;
            expectGain(gainFailed ? first : second);
            EXPECT_EQ(rx->outputMode.get(), modeFailed ? first.mode : second.mode)
                << "the output-mode read pairs with its own reply";

            clock.advance(2000); // a late reply arrives now
            ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
            // Removes a fault that the bad tick may not have used up, so that the last tick shows
            // recovery and not a second failure.
            unit->clearFaults();
            if (bad.unplugs)
            {
                // The id is the same after replugging. Going through -1 makes the second set a
                // real change, so the receiver synchronises with the returned unit.
                rx->target.set(-1);
                backend.replug(handle);
                table->Refresh();
                rx->target.set(id);
            }
            store(third);
            tick();
            expectGain(third);
            EXPECT_EQ(rx->outputMode.get(), third.mode) << "each read pairs with its own reply";
            rx.reset();
        }
}

// --- lifetime --------------------------------------------------------------------

TEST_F(WirelessRxTest, DestroyedWithPublicationsPendingTouchesNothing)
{
    bothTransmittersPresent();
    auto& r = make();
    unit->setEntry(5, { 1, 4 }); // all different from what the synchronisation read
    unit->setByte(6, 1);
    int published = 0;
    r.outputMode.changed.connect([&](unsigned char) { ++published; });
    r.fineGain.changed.connect([&](WirelessDevice::OutputFineGain) { ++published; });
    startPolling();
    // Neither step is pumped, so the results of the ticks are still queued when the receiver is
    // destroyed. pumpPosted() then has to find those messages and run them without reaching the
    // properties.
    clock.advance(500); // the tick posts the gain, the core values and the publication
    clock.advance(500);
    rx.reset();
    EXPECT_TRUE(pumpPosted());
    EXPECT_EQ(published, 0);
}

TEST_F(WirelessRxTest, APublicationReadFromAnEarlierTargetIsDropped)
{
    bothTransmittersPresent();
    auto& r = make();
    startPolling();
    tick();
    ASSERT_TRUE(r.throughTransmitters[0]->presenceReset.get());
    unit->setByte(6, 1);
    clock.advance(500); // posted, not yet stored
    // The reading of 1 is queued for the old target when the receiver leaves it. Storing it would
    // show the previous unit's state, so the property has to keep its 0.
    r.target.set(-1);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    EXPECT_EQ(r.outputMode.get(), 0);
}

// Real threads: ticks on the poll thread while the message thread re-targets
// the receiver and with it both transmitters, then destroys it mid-tick.
TEST(WirelessRxThreads, RetargetedAndDestroyedWhileTicksRun)
{
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    auto model = std::make_shared<hidsim::WirelessReceiverUnit>();
    model->setLatency(20);
    model->setTransmitter(0, presentTransmitter("TX one"));
    model->setTransmitter(1, presentTransmitter("TX two"));
    backend.plug({ testing_support::unitDesc(P::airlet2Rx, "THREAD"), model });
    table.Refresh();
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet2Rx, "THREAD");

    // Declared after the backend and the table, so that a failed ASSERT, which returns early,
    // still destroys the receiver while both exist.
    auto r = std::make_unique<WirelessRxDevice>(table, false);
    r->target.set(id);
    r->pollingActive.set(true);
    for (int round = 0; round < 4; ++round)
    {
        const auto before = model->requestCount();
        // A tick is under way: its next reply is 20 ms away.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() > before + 2; }));
        // Even rounds drop the target and take it up again, odd rounds re-aim without a change of
        // value. Both must interrupt a running tick cleanly and leave the transmitters on the same
        // target as the receiver.
        if (round % 2 == 0)
        {
            r->target.set(-1);
            for (auto& tx : r->throughTransmitters)
                EXPECT_EQ(tx->target.get(), -1);
            r->target.set(id);
        }
        else
            r->target.setAlways(id);
        for (auto& tx : r->throughTransmitters)
            EXPECT_EQ(tx->target.get(), id);
    }
    const auto before = model->requestCount();
    // Waiting for one more request puts the destruction inside an exchange, since the reply takes
    // its latency to arrive.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() > before; }));
    r.reset();
    testing_support::pumpFor(60); // whatever the tick posted must not run
}

} // namespace

} // namespace wireless_rx_device_tests
