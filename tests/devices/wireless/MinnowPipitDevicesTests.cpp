// The Minnow and Pipit models on a simulated receiver: the Minnow receiver's
// split availability and the merged output it forces, its own microphone in
// the held split mode, the report length of old Minnow firmware; the Pipit
// receiver's routing and gain codes, its pairing states taken from the
// transmitters' presence and the 20 s fall-back, the restoring writes at
// destruction; and the Pipit transmitter, which sends nothing. Ticks run
// inside advance() of the stepping clock; posted values land with pumpPosted().
#include "devices/wireless/MinnowPipitDevices.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/RecordCopy.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace minnow_pipit_devices_tests {

namespace {

namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using wireless_test::Bytes;
using wireless_test::msg;
using wireless_test::readMsg;
// The report-9 payloads, each as the unit must receive it.
using Requests = std::vector<Bytes>;
using Gain = WirelessDevice::CoarseGain;
using Routing = VesperRxTypes::RoutingType;
using testing_support::pumpPosted;

// Both receivers' tests put this transmitter into the simulated unit; the product id is the one
// thing that differs between calls, so a change of the other values reaches the Minnow and Pipit
// cases alike.
hidsim::WirelessReceiverUnit::Transmitter transmitterOf(std::uint16_t productId)
{
    // Version 0x0103 is also what the smallest system's status needs to count as present.
    return wireless_test::presentTransmitter(productId, 4242, 0x0103, 70, "TX");
}

// Holds one unit and one device object at a time. A test calls plug() to set id, then build() to
// make the object and aim() to synchronise it, or make() for the last two together. aim() before
// plug() would aim at -1, and before build() would go through a null pointer.
class MinnowPipitTest : public wireless_test::WirelessBench
{
protected:
    // Well past the origin, so no through-transmitter counts a failure at 0 as recent.
    MinnowPipitTest() : WirelessBench(1'000'000) {}

    // The unit plugged before (if any) leaves first. model: in place of the receiver unit.
    void plug(std::uint16_t productId, std::uint16_t releaseNumber = 0x0200,
              std::shared_ptr<hidsim::WirelessUnit> model = nullptr)
    {
        // The counter tells whether an earlier plug left a unit behind; at the first call it is 0
        // and there is nothing to unplug.
        if (plugged > 0)
            backend.unplug(handle);
        testing_support::HidUnitShape shape;
        shape.releaseNumber = releaseNumber;
        // A test that passes its own model has to set up that model: the bytes put into unit then
        // reach nothing that is plugged.
        if (!model)
            model = unit;
        // The serial grows with each call, MP-1 and then MP-2, so a unit plugged later is not
        // taken for the one before. id is overwritten too, so the next aim() goes to the newest
        // unit.
        id = plugModel(productId, model, "MP-" + std::to_string(++plugged), shape);
    }

    // The object, not yet aimed at the unit.
    template <typename T, typename... Args>
    T& build(Args... args)
    {
        // The old object goes before the new one is made, so its restoring writes can't mix with
        // the new object's. They may still be in the log, which is why tests that examine
        // synchronisation clear it between build() and aim().
        device.reset();
        auto made = std::make_unique<T>(*table, args...);
        // The reference is taken before the pointer is moved; the move hands over ownership and
        // leaves the object where it is, so the reference stays valid until the next build() or
        // device.reset().
        T& out = *made;
        device = std::move(made);
        return out;
    }
    // Aimed (and so synchronised); what that sent stays in the log.
    void aim()
    {
        device->target.set(id);
        // A fatal assertion in a helper leaves the helper alone, so after a failure here the
        // calling test still goes on to its own checks.
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    }
    // Built and aimed, the log cleared after.
    template <typename T, typename... Args>
    T& make(Args... args)
    {
        T& out = build<T>(args...);
        aim();
        // Without this, the reads and writes of synchronisation would show up in the lists a test
        // expects for its own steps.
        backend.clearOutputLog();
        return out;
    }

    Requests sent() const { return wireless_test::payloadsSent(backend); }
    Requests readsSent() const { return wireless_test::readsAmong(sent()); }
    Requests writesSent() const { return wireless_test::writesAmong(sent()); }
    // Successive calls in one test list just the writes made since the call before, so a step can
    // be checked without clearing the log by hand.
    Requests takeWrites() { return taken(writesSent()); }
    // Report-1 requests, each cut to its first two bytes.
    Requests updateRequests() const
    {
        // Transmitter status and pairing requests go out on this report, for example 'U', 1 for
        // the first transmitter. A request shorter than two bytes is left out, as both bytes are
        // read below.
        Requests out;
        for (const auto& r : wireless_test::payloadsSent(backend, hidsim::WirelessUnit::updateReport))
            if (r.size() >= 2)
                out.push_back({ r[0], r[1] });
        return out;
    }

    // Values set inside fn count as read from the unit and are not written to it. Tests use this
    // to plant a marker value that the unit would not report, so that a later check can tell
    // "stored" from "left alone".
    template <typename Fn>
    void asFromDevice(Fn fn)
    {
        // The namespace has to be spelled out: inside this class the plain name finds this member
        // first.
        wireless_test::asFromDevice(*device, fn);
    }
    void startPolling() { WirelessBench::startPolling(*device); }
    // A unit that left with a bad reply comes back and is aimed at again.
    void replugAndRetarget() { replugAndAim(*device, id); }
    // The late part of a bad exchange arrives within lateMs; a unit that left is back.
    void recoverFrom(const hidsim::BadReply& bad, int lateMs = 3000)
    {
        // The clock moves before anything new is sent, so a late reply is over by then and can't
        // be taken as the answer to the next request. Faults not yet used are cleared after that,
        // and a unit that left comes back last, to a clean exchange.
        clock.advance(lateMs);
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        unit->clearFaults();
        if (bad.unplugs)
            replugAndRetarget();
    }

    void bothTransmittersPresent(std::uint16_t productId)
    {
        unit->setTransmitter(0, transmitterOf(productId));
        unit->setTransmitter(1, transmitterOf(productId));
    }

    // Shared with the backend while it is plugged, so that a test can change bytes and
    // transmitters between ticks.
    std::shared_ptr<hidsim::WirelessReceiverUnit> unit = std::make_shared<hidsim::WirelessReceiverUnit>();
    int id = -1;
    int plugged = 0;
    // Declared last, so it is destroyed first: the writes made at destruction still find the unit
    // and the bench's table and backend.
    std::unique_ptr<WirelessDevice> device;
};

// --- Minnow receiver: split availability ---------------------------------------

class MinnowRxTest : public MinnowPipitTest
{
protected:
    // Two transmitters behind the receiver, so no absent notice is among the writes.
    MinnowRxTest()
    {
        // Set before the unit is plugged, so that the first synchronisation already finds both.
        bothTransmittersPresent(P::minnowTx);
        plug(P::minnowRx);
    }
    void unitStates(std::uint8_t first, std::uint8_t second, std::uint8_t mic)
    {
        // Bytes 24 and 25 are the pairing states of the first and second transmitter (2 is
        // paired), and 18 is the receiver's own microphone.
        unit->setByte(24, first);
        unit->setByte(25, second);
        unit->setByte(18, mic);
    }
    // The cast is unchecked; it holds after build or make of a MinnowRx and not before.
    MinnowRx& rx() { return static_cast<MinnowRx&>(*device); }
};

TEST_F(MinnowRxTest, SplitAvailabilityAtTargetingFollowsThePairingStatesAndTheReceiversMicrophone)
{
    struct Case
    {
        const char* name;
        std::uint8_t first, second, mic;
        bool available;
    };
    // Split needs two sources: both states at 2, or one state at 2 with the microphone at exactly
    // 1. So 1, 2, 0 gives false, because a transmitter still pairing does not count, and 2, 0, 2
    // gives false, because 2 is not taken as on.
    const Case cases[] = {
        { "both paired", 2, 2, 0, true },
        { "first paired, microphone off", 2, 0, 0, false },
        { "first paired, microphone on", 2, 0, 1, true },
        { "second paired, microphone on", 0, 2, 1, true },
        { "second paired, microphone off", 0, 2, 0, false },
        { "none paired, microphone on", 0, 0, 1, false },
        { "one pairing, one paired", 1, 2, 0, false },
        { "microphone 2 is not on", 2, 0, 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unitStates(c.first, c.second, c.mic);
        // An earlier case may have left 1 here through its forced merge; a case with split
        // available would then read merged output and fail for the wrong reason.
        unit->setByte(6, 0);
        build<MinnowRx>(false, false);
        backend.clearOutputLog();
        aim();
        EXPECT_EQ(rx().splitAvailable.get(), c.available);
        // With split available the mode stays at the 0 read from the unit; without it the device
        // moves the mode to 1 by itself.
        EXPECT_EQ(rx().outputMode.get(), c.available ? 0 : 1);
        Requests expected;
        // The microphone's write comes ahead of the merge because storing the value read is what
        // triggers it. For 2, 0, 2 the whole list is command 18 with 2, then 6 with 1, then 20
        // with 0; for 2, 0, 1 it is command 18 with 1 and nothing more.
        if (c.mic != 0) // read without the guard, so the value read is sent back
            expected.push_back(msg({ 18, 0, c.mic }));
        // One change of the output mode to merged makes two writes, command 6 first and command 20
        // after it.
        if (!c.available) // merged
        {
            expected.push_back(msg({ 6, 0, 1 }));
            expected.push_back(msg({ 20, 0, 0 }));
        }
        EXPECT_EQ(writesSent(), expected);
    }
}

TEST_F(MinnowRxTest, TurningTheMicrophoneOffWithOneTransmitterPairedForcesMergedOutput)
{
    unitStates(2, 0, 1);
    auto& r = make<MinnowRx>(false, false);
    ASSERT_TRUE(r.splitAvailable.get());
    ASSERT_EQ(r.outputMode.get(), 0);

    // One set gives three writes: the microphone's own, then the two of the merge. With states 2
    // and 0 the microphone was the second source, so losing it ends split.
    r.receiverMic.set(0);
    EXPECT_EQ(takeWrites(), (Requests { msg({ 18, 0, 0 }), msg({ 6, 0, 1 }), msg({ 20, 0, 0 }) }));
    EXPECT_FALSE(r.splitAvailable.get());
    EXPECT_EQ(r.outputMode.get(), 1);

    // The force works in one direction. Split becomes available again, yet the mode stays at 1
    // until someone sets it.
    r.receiverMic.set(1);
    EXPECT_EQ(takeWrites(), (Requests { msg({ 18, 0, 1 }) })) << "regaining split changes no output";
    EXPECT_TRUE(r.splitAvailable.get());
    EXPECT_EQ(r.outputMode.get(), 1);
}

TEST_F(MinnowRxTest, TheForcedMergeGoesOnceWhileARecordFollowsTheReceiver)
{
    unitStates(2, 0, 1);
    auto& r = make<MinnowRx>(false, false);
    ASSERT_EQ(r.outputMode.get(), 0);
    // Each copy is tied to its device value both ways: setting the copy of the microphone drives
    // the device, and the device's changes arrive in the other two copies. An echo coming back
    // through them could repeat the merge, which is what this test would catch.
    device_test::RecordCopy mic(r.receiverMic);
    device_test::RecordCopy split(r.splitAvailable);
    device_test::RecordCopy output(r.outputMode);
    // Drops whatever tying the copies sent, so the next list starts from the microphone's change.
    takeWrites();

    mic.copy.set(0);
    EXPECT_EQ(takeWrites(), (Requests { msg({ 18, 0, 0 }), msg({ 6, 0, 1 }), msg({ 20, 0, 0 }) }));
    EXPECT_FALSE(split.copy.get());
    EXPECT_EQ(output.copy.get(), 1);
}

TEST_F(MinnowRxTest, APolledPairingStateRederivesSplitAndMergesWithoutAWrite)
{
    unitStates(2, 2, 0);
    auto& r = make<MinnowRx>(false, false);
    ASSERT_TRUE(r.splitAvailable.get());
    startPolling();

    // States 2 and 0 with the microphone at 0 leave one source, so the poll has to end split.
    // Unlike the merge at synchronisation, this one happens while polled values are being stored,
    // and so changes the mode without sending commands 6 and 20.
    unit->setByte(25, 0);
    tick();
    EXPECT_FALSE(r.splitAvailable.get());
    EXPECT_EQ(r.outputMode.get(), 1) << "set while the read is stored";
    EXPECT_EQ(takeWrites(), Requests {}) << "so not written";

    unit->setByte(25, 2);
    tick();
    EXPECT_TRUE(r.splitAvailable.get());
}

TEST_F(MinnowRxTest, RetargetedToNoneSplitIsAvailableAndNoTargetSlotRemains)
{
    build<MinnowRx>(false, false);
    auto& r = rx();
    // Counts the listeners on the four values that take part in deriving split. Comparing the
    // whole list shows a slot left behind on one of them even if the others are right.
    const auto slots = [&] {
        return std::vector<std::size_t> { r.receiverMic.changed.slot_count(), r.pairingState1.changed.slot_count(),
                                          r.pairingState2.changed.slot_count(), r.splitAvailable.changed.slot_count() };
    };
    // Taken before the object is aimed, so it is the count that must return once the target is
    // gone.
    const auto untargeted = slots();
    unitStates(2, 0, 0);
    aim();
    ASSERT_FALSE(r.splitAvailable.get());
    EXPECT_NE(slots(), untargeted);

    r.target.set(-1);
    // The last states read were 2, 0, 0, which would give false; without a target, split goes back
    // to available instead of keeping the old unit's result.
    EXPECT_TRUE(r.splitAvailable.get());
    EXPECT_EQ(slots(), untargeted);
    // The mode is put back to 0 as a device value, so that a slot still forcing merged output
    // would show as a change to 1 below.
    asFromDevice([&] { r.outputMode.set(0); });
    backend.clearOutputLog();
    r.splitAvailable.set(false);
    EXPECT_EQ(r.outputMode.get(), 0) << "no slot forces merged output";
    EXPECT_EQ(sent(), Requests {});

    // The unit still reports 2, 0, 0, so aiming again has to connect the slots anew and arrive at
    // merged once more.
    r.target.set(id); // re-derived for the new target
    EXPECT_FALSE(r.splitAvailable.get());
    EXPECT_EQ(r.outputMode.get(), 1);
}

TEST_F(MinnowRxTest, OnlyTheFreeOutputKeepsItsTransmittersAlive)
{
    for (const bool forced : { false, true })
    {
        SCOPED_TRACE(forced ? "forced split" : "free output");
        // The object is not aimed here, so the flag has to be right from construction, before a
        // transmitter is served.
        auto& r = build<MinnowRx>(forced, false);
        for (auto& tx : r.throughTransmitters)
            EXPECT_EQ(tx->sendKeepAlive, forced ? 0 : 1);
    }
}

// --- Minnow receiver: the forced split mode ------------------------------------

TEST_F(MinnowRxTest, TheForcedSplitHoldsTheMicrophoneOffAndRestoresItAtDestruction)
{
    struct Case
    {
        std::uint8_t mic;
        Requests atSync, atDestruction;
    };
    // Destruction undoes synchronisation in the opposite order: command 20 goes first and the
    // microphone second on the way in, the microphone first on the way out. A microphone read as 2
    // is restored as 1, since what is remembered is that it was not 0; read as 0, command 18 is
    // not sent at all.
    const Case cases[] = {
        { 1, { msg({ 20, 0, 1 }), msg({ 18, 0, 0 }) }, { msg({ 18, 0, 1 }), msg({ 20, 0, 0 }) } },
        { 2, { msg({ 20, 0, 1 }), msg({ 18, 0, 0 }) }, { msg({ 18, 0, 1 }), msg({ 20, 0, 0 }) } },
        { 0, { msg({ 20, 0, 1 }) }, { msg({ 20, 0, 0 }) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("command 18 read as " + std::to_string(c.mic));
        unitStates(2, 2, c.mic);
        auto& r = build<MinnowRx>(true, false);
        // 5 is a value none of the cases report, so finding it afterwards shows that the unit's
        // byte was not stored.
        asFromDevice([&] { r.receiverMic.set(5); });
        backend.clearOutputLog();
        aim();
        EXPECT_EQ(takeWrites(), c.atSync);
        EXPECT_EQ(r.receiverMic.get(), 5) << "what the unit reported is not stored";
        // The unit is still plugged here, which the restoring writes need.
        device.reset();
        EXPECT_EQ(takeWrites(), c.atDestruction);
    }
}

TEST_F(MinnowRxTest, TheForcedSplitRestoresNothingOnAUnitThatHasGone)
{
    unitStates(2, 2, 1);
    make<MinnowRx>(true, false);
    backend.unplug(handle);
    // The table learns of the departure here. Destruction comes after it, so the device finds its
    // unit gone and sends no restoring write, although the microphone was on at synchronisation.
    table->Refresh();
    backend.clearOutputLog();
    device.reset();
    EXPECT_EQ(sent(), Requests {});
}

// --- Minnow: synchronisation and report length ---------------------------------

TEST_F(MinnowRxTest, SynchronisationReadsLevelmateLedsAndMicrophoneAfterTheBase)
{
    unitStates(0, 0, 1);
    // The entry carries two values: the first byte is the mode and the second the manual level, so
    // 1, 9 is read as dynamic with level 9.
    unit->setEntry(21, { 1, 9 });
    unit->setByte(17, WirelessDevice::ledsMid);
    auto& r = build<MinnowRx>(false, false);
    backend.clearOutputLog();
    aim();
    const auto reads = readsSent();
    // Checked fatally first, because stepping three back from the end of a shorter list would be
    // undefined.
    ASSERT_GE(reads.size(), 3u);
    EXPECT_EQ(Requests(reads.end() - 3, reads.end()), (Requests { readMsg(21), readMsg(17), readMsg(18) }));
    EXPECT_EQ(r.levelmateMode.get(), WirelessDevice::levelmateDynamic);
    EXPECT_EQ(r.manualLevel.get(), 9);
    EXPECT_EQ(r.ledsBrightness.get(), WirelessDevice::ledsMid);
    EXPECT_EQ(r.receiverMic.get(), 1);
}

TEST_F(MinnowPipitTest, MinnowTransmitterSynchronisationReadsLevelmateAndLedsAfterTheBase)
{
    auto transmitter = std::make_shared<hidsim::WirelessUnit>();
    transmitter->setEntry(21, { 0, 12 });
    // The transmitter has its LED brightness under command 12, where the receiver has it under 17;
    // the levelmate entry is 21 on both.
    transmitter->setByte(12, WirelessDevice::ledsLowest);
    plug(P::minnowTx, 0x0200, transmitter);
    auto& t = build<MinnowTx>();
    backend.clearOutputLog();
    aim();
    const auto reads = readsSent();
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(Requests(reads.end() - 2, reads.end()), (Requests { readMsg(21), readMsg(12) }));
    EXPECT_EQ(t.levelmateMode.get(), WirelessDevice::levelmateAuto);
    EXPECT_EQ(t.manualLevel.get(), 12);
    EXPECT_EQ(t.ledsBrightness.get(), WirelessDevice::ledsLowest);
    EXPECT_EQ(writesSent(), Requests {});
}

TEST(MinnowReportLength, FirmwareBelowOneOneOneTakesShortReports)
{
    struct Case
    {
        std::uint8_t major, minor, patch;
        bool shortReports;
    };
    const Case cases[] = {
        { 1, 1, 0, true },  { 1, 1, 1, false }, { 1, 0, 255, true }, { 0, 255, 255, true },
        { 1, 2, 0, false }, { 2, 0, 0, false }, { 1, 1, 2, false },  { 0, 0, 0, true },
    };
    // No unit is plugged: the rule depends on the version passed in and not on a connection.
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    MinnowRx rx(table, false, false);
    MinnowTx tx(table);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.patch));
        // Packed as the core hands it over: major | minor << 8, the patch above.
        const std::uint32_t packed = std::uint32_t(c.major) | std::uint32_t(c.minor) << 8
                                     | std::uint32_t(c.patch) << 16;
        // The fields have to be compared one by one, from the major down. As plain numbers the
        // packed values sort wrongly: 1.2.0 is 0x000201, below the 0x010101 of 1.1.1 although it
        // is newer, and 1.0.255 is 0xFF0001, above it although it is older.
        EXPECT_EQ(rx.UsesShortReports(packed), c.shortReports);
        EXPECT_EQ(tx.UsesShortReports(packed), c.shortReports);
    }
    // Version 0 is below the Minnow threshold, so false here shows that the Pipit models do not
    // share that rule.
    EXPECT_FALSE(PipitRx(table, false, true).UsesShortReports(0));
    EXPECT_FALSE(PipitTx(table).UsesShortReports(0));
}

TEST_F(MinnowPipitTest, MinnowUnitsTalkInTheLengthTheirFirmwareTakes)
{
    struct Case
    {
        std::uint16_t product, release;
        std::size_t payload;
    };
    // The release number holds the version in its hex digits: 0x0110 is 1.1.0 and takes 27 bytes,
    // 0x0111 is 1.1.1 and takes 36, and 0x0099 is 0.9.9.
    const Case cases[] = {
        { P::minnowRx, 0x0110, 27 }, { P::minnowRx, 0x0111, 36 }, { P::minnowRx, 0x0099, 27 },
        { P::minnowTx, 0x0110, 27 }, { P::minnowTx, 0x0120, 36 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.product) + " at release " + std::to_string(c.release));
        // The old object goes while its own unit is still plugged, before that unit is replaced
        // below.
        device.reset();
        // The payload length is fixed when the unit is made, so each case needs a new one, and the
        // settings below have to be made on it again.
        unit = std::make_shared<hidsim::WirelessReceiverUnit>(c.payload);
        // A request of the wrong length gets no answer, so the 33 under command 0 reaches the
        // battery level just when the device chose the right length.
        unit->setTakesOnlyItsPayloadLength(true);
        unit->setByte(0, 33);
        plug(c.product, c.release);
        if (c.product == P::minnowRx)
            build<MinnowRx>(false, false);
        else
            build<MinnowTx>();
        backend.clearOutputLog();
        aim();
        EXPECT_EQ(device->reportLength(), c.payload);
        EXPECT_EQ(device->batteryLevel.get(), 33) << "the unit answered";
        const auto requests = sent();
        ASSERT_FALSE(requests.empty());
        for (const auto& r : requests)
            EXPECT_EQ(r.size(), c.payload);
    }
}

// --- Minnow: bad replies ---------------------------------------------------------

TEST_F(MinnowRxTest, EveryBadReplyKeepsTheMinnowValuesAndTheNextExchangeRecovers)
{
    // Three ways into the same command handling follow: a bad reply at synchronisation, in a poll
    // and to a setter. A failed read must leave the stored value, while a failed write must leave
    // the value the program set.
    for (const auto& bad : hidsim::badReplies(18))
    {
        SCOPED_TRACE(std::string("synchronisation, ") + bad.name);
        unitStates(2, 2, 1);
        auto& r = build<MinnowRx>(false, false);
        asFromDevice([&] { r.receiverMic.set(7); });
        unit->addFault(bad.fault);
        aim();
        EXPECT_EQ(r.receiverMic.get(), 7);
        recoverFrom(bad);
        // A unit that left was already aimed at again by recoverFrom(). Otherwise the target still
        // holds the same id, and setAlways is needed to synchronise once more without a change of
        // value.
        if (!bad.unplugs)
            r.target.setAlways(id);
        EXPECT_EQ(r.receiverMic.get(), 1) << "read again at the next synchronisation";
    }
    for (const auto& bad : hidsim::badReplies(25))
    {
        SCOPED_TRACE(std::string("tick, ") + bad.name);
        unitStates(2, 2, 0);
        auto& r = make<MinnowRx>(false, false);
        startPolling();
        // A good poll first, so that the values kept through the bad one are known to be polled
        // values.
        tick();
        ASSERT_TRUE(r.splitAvailable.get());
        unit->setByte(25, 0);
        unit->addFault(bad.fault);
        tick();
        // The unit already says 0, but its reply was bad: the state stays paired, and split, which
        // is derived from it, stays available with it.
        EXPECT_EQ(r.pairingState2.get(), WirelessDevice::paired);
        EXPECT_TRUE(r.splitAvailable.get());
        recoverFrom(bad);
        tick();
        EXPECT_EQ(r.pairingState2.get(), WirelessDevice::notPaired);
        EXPECT_FALSE(r.splitAvailable.get());
    }
    for (const auto& bad : hidsim::badReplies(18))
    {
        SCOPED_TRACE(std::string("setter, ") + bad.name);
        unitStates(2, 2, 0);
        auto& r = make<MinnowRx>(false, false);
        unit->addFault(bad.fault);
        r.receiverMic.set(1);
        EXPECT_EQ(r.receiverMic.get(), 1) << "the program's value stays";
        recoverFrom(bad);
        // The value may already be 1 from the failed set, and setting 1 again would be no change.
        // Going through 0 makes the next 1 a change, and so a write.
        r.receiverMic.set(0);
        r.receiverMic.set(1);
        EXPECT_EQ(unit->byte(18), 1);
    }
}

// --- Pipit receiver ----------------------------------------------------------------

class PipitRxTest : public MinnowPipitTest
{
protected:
    // Holds after build or make of a PipitRx and not before.
    PipitRx& rx() { return static_cast<PipitRx&>(*device); }
    // A receiver of the given product (106: no extra output), aimed.
    PipitRx& makeRx(std::uint16_t product = P::pipitRx, bool forced = false)
    {
        // The product also decides the second constructor argument below: anything but pipitRx is
        // built with the extra output.
        plug(product);
        return make<PipitRx>(forced, product != P::pipitRx);
    }
};

TEST_F(PipitRxTest, SynchronisationReadsRoutingLedsAndGainsOfEachProduct)
{
    struct Case
    {
        std::uint16_t product;
        Requests reads;
    };
    // The camera products read command 65 twice, once within the poll and once by itself at the
    // end. Without the extra output neither of these reads is made, nor that of command 0.
    const Case cases[] = {
        { P::pipitRx, { readMsg(20), readMsg(61), readMsg(62) } },
        { P::pipitCameraRx, { readMsg(20), readMsg(65), readMsg(0), readMsg(61), readMsg(62), readMsg(65) } },
        { P::pipitCameraKitRx, { readMsg(20), readMsg(65), readMsg(0), readMsg(61), readMsg(62), readMsg(65) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        plug(c.product);
        build<PipitRx>(false, c.product != P::pipitRx);
        backend.clearOutputLog();
        aim();
        EXPECT_EQ(readsSent(), c.reads) << "neither gain nor output mode of the base";
        // One status request per transmitter goes out even though none is present: that is how the
        // receiver finds out.
        EXPECT_EQ(updateRequests(), (Requests { { 'U', 1 }, { 'U', 2 } }));
        EXPECT_EQ(writesSent(), Requests {});
    }
}

TEST_F(PipitRxTest, TheBasesGainIsNeverWritten)
{
    auto& r = makeRx();
    EXPECT_TRUE(r.usePollMicro);
    EXPECT_FALSE(r.gainModeEnabled);
    EXPECT_TRUE(r.usesLedCommand61);
    // These three setters belong to the base. The Pipit receiver has its own gain values, so a
    // write from here would be a command this model does not use.
    r.coarseGain.set(Gain::coarseHigh);
    r.outputGainMode.set(WirelessDevice::gainFine);
    r.fineGain.set(WirelessDevice::OutputFineGain(3));
    EXPECT_EQ(sent(), Requests {});
}

TEST_F(PipitRxTest, GainsAreWrittenInTheirDeviceCodes)
{
    struct Case
    {
        int value;
        std::uint8_t output, extra;
    };
    // The two outputs use different codes for the same step: high is 16 and 18, middle 14 and 12,
    // low 10 and 0. A value outside the three, such as 3 or -1, is sent as 0 on both.
    const Case cases[] = { { 2, 16, 18 }, { 1, 14, 12 }, { 0, 10, 0 }, { 3, 0, 0 }, { -1, 0, 0 } };
    auto& r = makeRx(P::pipitCameraRx);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // 9 is in none of the cases, so each set below is a real change and makes its write.
        asFromDevice([&] {
            r.outputGain.set(Gain(9));
            r.extraOutputGain.set(Gain(9));
        });
        r.outputGain.set(Gain(c.value));
        r.extraOutputGain.set(Gain(c.value));
        EXPECT_EQ(takeWrites(), (Requests { msg({ 62, 0, c.output }), msg({ 65, 0, c.extra }) }));
    }
}

TEST_F(PipitRxTest, WithoutTheExtraOutputItsGainIsNotWritten)
{
    auto& r = makeRx(P::pipitRx);
    // The value can still be set on this product; it just has no command to send it with.
    r.extraOutputGain.set(Gain::coarseHigh);
    EXPECT_EQ(sent(), Requests {});
}

TEST_F(PipitRxTest, TheOutputGainReadAtSynchronisationTakesOnlyItsThreeCodes)
{
    struct Case
    {
        std::uint8_t byte;
        int stored; // 9: left as it was
    };
    // The match is exact. 12 is a code of the extra output and means nothing here, so it leaves
    // the 9 in place, as does 2, which is a stored value and not a code.
    const Case cases[] = { { 10, 0 }, { 14, 1 }, { 16, 2 }, { 12, 9 }, { 0, 9 }, { 2, 9 }, { 255, 9 } };
    plug(P::pipitRx);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.byte));
        unit->setByte(62, c.byte);
        auto& r = build<PipitRx>(false, false);
        asFromDevice([&] { r.outputGain.set(Gain(9)); });
        aim();
        EXPECT_EQ(int(r.outputGain.get()), c.stored);
        EXPECT_EQ(writesSent(), Requests {}) << "nothing read is written back";
    }
}

TEST_F(PipitRxTest, TheExtraGainIsReadAtSynchronisationAndEveryPoll)
{
    struct Case
    {
        std::uint8_t byte;
        int stored;
    };
    // Here every byte has a meaning: 0 is low, 18 is high and the rest count as middle, so even 7
    // and 255 store 1. The output gain, in contrast, ignores codes it does not know. The closing 0
    // checks the way back from middle.
    const Case cases[] = { { 0, 0 }, { 18, 2 }, { 7, 1 }, { 12, 1 }, { 255, 1 }, { 0, 0 } };
    plug(P::pipitCameraRx);
    for (const auto& c : cases)
    {
        SCOPED_TRACE("synchronisation, byte " + std::to_string(c.byte));
        unit->setByte(65, c.byte);
        auto& r = build<PipitRx>(false, true);
        asFromDevice([&] { r.extraOutputGain.set(Gain(9)); });
        aim();
        EXPECT_EQ(int(r.extraOutputGain.get()), c.stored);
    }
    // The object of the last synchronisation case is used further, so both halves run on the same
    // plugged unit.
    startPolling();
    backend.clearOutputLog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE("poll, byte " + std::to_string(c.byte));
        unit->setByte(65, c.byte);
        tick();
        EXPECT_EQ(int(rx().extraOutputGain.get()), c.stored);
    }
    EXPECT_EQ(writesSent(), Requests {});
}

TEST_F(PipitRxTest, RoutingIsPolledAndWrittenOnlyOutsideTheForcedSplit)
{
    for (const bool forced : { false, true })
    {
        SCOPED_TRACE(forced ? "forced split" : "free routing");
        auto& r = makeRx(P::pipitRx, forced);
        startPolling();
        unit->setByte(20, 1);
        tick();
        // The unit reports merged in both rounds. The free receiver follows it; the forced one
        // keeps split whatever the poll brings.
        EXPECT_EQ(r.routing.get(), forced ? Routing::routingSplit : Routing::routingMerged);
        EXPECT_EQ(takeWrites(), Requests {});
        // Each branch sets the opposite of the present value, so that the set is a change. The
        // forced receiver then lets the value change without sending it.
        r.routing.set(forced ? Routing::routingMerged : Routing::routingSplit);
        EXPECT_EQ(takeWrites(), forced ? Requests {} : Requests { msg({ 20, 0, 0 }) });
    }
}

TEST_F(PipitRxTest, TheForcedSplitRestoresMergedRoutingUnlessTheUnitWasAtSplit)
{
    struct Case
    {
        const char* name;
        std::uint8_t atSync;
        std::uint8_t polledLater;
        Requests atDestruction;
    };
    // What counts is the routing found at synchronisation, not a later poll. Found at 0,
    // destruction sends the single write of 0; found at 1, a write of 1 comes ahead of it. So the
    // unit that read 0 and was later polled at 1 still gets just the 0.
    const Case cases[] = {
        { "at split", 0, 0, { msg({ 20, 0, 0 }) } },
        { "at merged", 1, 1, { msg({ 20, 0, 1 }), msg({ 20, 0, 0 }) } },
        { "at split, merged in a later poll", 0, 1, { msg({ 20, 0, 0 }) } },
        { "at merged, split in a later poll", 1, 0, { msg({ 20, 0, 1 }), msg({ 20, 0, 0 }) } },
    };
    plug(P::pipitRx);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->setByte(20, c.atSync);
        build<PipitRx>(true, false);
        backend.clearOutputLog();
        aim();
        EXPECT_EQ(takeWrites(), (Requests { msg({ 20, 0, 1 }), msg({ 20, 0, 0 }) })) << "the base's, then split";
        startPolling();
        unit->setByte(20, c.polledLater);
        tick();
        backend.clearOutputLog();
        device.reset();
        EXPECT_EQ(takeWrites(), c.atDestruction);
    }
}

TEST_F(PipitRxTest, TheForcedSplitRestoresNothingOnAUnitThatHasGone)
{
    // A unit found at merged would get two writes at destruction if it were still there, so an
    // empty log shows that the departure is what stops them.
    unit->setByte(20, 1);
    makeRx(P::pipitRx, true);
    backend.unplug(handle);
    table->Refresh();
    backend.clearOutputLog();
    device.reset();
    EXPECT_EQ(sent(), Requests {});
}

TEST_F(PipitRxTest, PairingStatesFollowTheTransmittersPresence)
{
    struct Step
    {
        const char* name;
        bool first, second; // present in the unit
        bool startPairing;  // pairingState1 set to 1 by the program first
        int state1, state2;
    };
    // The steps build on each other: each starts from the states the one before left. A change of
    // either transmitter's presence settles both states, so in the fifth step the second one
    // appearing ends the first one's pairing at 0, and in the last step at 2.
    const Step steps[] = {
        { "first appears", true, false, false, 2, 0 },
        { "second appears", true, true, false, 2, 2 },
        { "first leaves", false, true, false, 0, 2 },
        { "second leaves", false, false, false, 0, 0 },
        { "second appears while pairing, first absent", false, true, true, 0, 2 },
        { "first appears, second leaves", true, false, false, 2, 0 },
        { "second appears while pairing, first present", true, true, true, 2, 2 },
    };
    auto& r = makeRx();
    startPolling();
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        backend.clearOutputLog();
        // Pairing is set before the presence changes, so the tick finds it under way. The request
        // it sends falls into this step's log, which is where the 'M', 3 is counted.
        if (s.startPairing)
            r.pairingState1.set(WirelessDevice::pairing);
        for (int n = 0; n < 2; ++n)
            if (n == 0 ? s.first : s.second)
                unit->setTransmitter(n, transmitterOf(P::pipitTx));
            else
                unit->removeTransmitter(n);
        tick();
        EXPECT_EQ(int(r.pairingState1.get()), s.state1);
        EXPECT_EQ(int(r.pairingState2.get()), s.state2);
        const auto requests = updateRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), Bytes { 'M', 3 }), s.startPairing ? 1 : 0);
        EXPECT_EQ(writesSent(), Requests {});
    }
}

TEST_F(PipitRxTest, APairingWithoutATransmitterFallsBackAfterTwentySeconds)
{
    for (const bool present : { false, true })
    {
        SCOPED_TRACE(present ? "first transmitter present" : "no transmitter");
        if (present)
            unit->setTransmitter(0, transmitterOf(P::pipitTx));
        else
            unit->removeTransmitter(0);
        auto& r = makeRx(); // not polled: the presence found at synchronisation stays
        ASSERT_EQ(r.throughTransmitters[0]->presenceReset.get(), present);
        r.pairingState1.set(WirelessDevice::pairing);
        EXPECT_EQ(updateRequests(), (Requests { { 'M', 3 } }));
        // 19 999 ms leave the pairing standing and the next millisecond ends it, which pins the
        // limit at 20 000 exactly. The state it falls to is the presence last seen: paired with a
        // transmitter, not paired without.
        clock.advance(19'999); // counted from the end of the request's own wait
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        EXPECT_EQ(r.pairingState1.get(), WirelessDevice::pairing);
        clock.advance(1);
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        EXPECT_EQ(r.pairingState1.get(), present ? WirelessDevice::paired : WirelessDevice::notPaired);
        EXPECT_EQ(updateRequests(), (Requests { { 'M', 3 } })) << "the fall-back sends nothing";
        EXPECT_EQ(sent(), Requests {});
    }
}

TEST_F(PipitRxTest, ANewPairingGetsTwentySecondsOfItsOwn)
{
    auto& r = makeRx();
    r.pairingState1.set(WirelessDevice::pairing);
    clock.advance(10'000);
    // Leaving the pairing state has to cancel the pending check; it also makes the next set a
    // change, so that a new request and a new check start.
    r.pairingState1.set(WirelessDevice::notPaired);
    r.pairingState1.set(WirelessDevice::pairing);
    const auto restarted = clock.nowMs(); // after the request's wait
    // 10 000 and 15 000 add up to 25 000 since the first pairing, past its limit, but just 15 000
    // since the second. A first check still armed would have ended the pairing by now.
    clock.advance(15'000);
    ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
    EXPECT_EQ(r.pairingState1.get(), WirelessDevice::pairing) << "the first pairing's check is gone";
    // Worked out from the noted start, so that time spent by the clock elsewhere is not counted
    // twice; with no such time this is a step of 5 000.
    clock.advance(restarted + 20'000 - clock.nowMs());
    ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
    EXPECT_EQ(r.pairingState1.get(), WirelessDevice::notPaired);
}

TEST_F(PipitRxTest, AReceiverDestroyedBeforeThePairingCheckLeavesNothingToRun)
{
    // Counted before the receiver exists, so that the one timer more below can be put down to it.
    const std::size_t idle = clock.manualClock().runningTimers();
    auto& r = makeRx();
    r.pairingState1.set(WirelessDevice::pairing);
    ASSERT_EQ(clock.manualClock().runningTimers(), idle + 1) << "the check is armed";
    device.reset();
    EXPECT_EQ(clock.manualClock().runningTimers(), idle);
    backend.clearOutputLog();
    // Longer than the 20 s limit: a check that outlived the receiver would run in this step, on an
    // object that is gone.
    clock.advance(25'000);
    EXPECT_TRUE(pumpPosted());
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(PipitRxTest, AFailedRoutingReadFailsTheWholeTick)
{
    struct Case
    {
        std::uint16_t product;
        Requests reads;
    };
    // A failed routing read does not stop the extra gain's read, so the camera product still asks
    // for command 65. After that the tick ends, and neither the base's reads nor the transmitter
    // status follow.
    const Case cases[] = { { P::pipitRx, { readMsg(20) } }, { P::pipitCameraRx, { readMsg(20), readMsg(65) } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.product);
        unit->setTransmitter(0, transmitterOf(P::pipitTx));
        unit->setByte(65, 18);
        auto& r = makeRx(c.product);
        startPolling();
        tick();
        ASSERT_TRUE(r.throughTransmitters[0]->presenceReset.get());
        // The transmitter and the extra gain change together with the fault, so there is something
        // new in the unit that the failed tick could wrongly store.
        unit->removeTransmitter(0);
        unit->setByte(65, 12);
        unit->addFault(Fault::drop().onlyFor(20));
        backend.clearOutputLog();
        tick();
        EXPECT_EQ(readsSent(), c.reads) << "no read of the receiver base";
        EXPECT_EQ(updateRequests(), Requests {}) << "no transmitter status";
        EXPECT_TRUE(r.throughTransmitters[0]->presenceReset.get());
        EXPECT_EQ(r.pairingState1.get(), WirelessDevice::paired);
        if (r.hasExtraOutput)
        {
            EXPECT_EQ(r.extraOutputGain.get(), Gain::coarseHigh) << "nothing of the tick stored";
        }
        // The drop is used up by the one routing read, so this tick goes through without clearing
        // faults and picks up the transmitter's absence.
        tick();
        EXPECT_FALSE(r.throughTransmitters[0]->presenceReset.get());
        EXPECT_EQ(r.pairingState1.get(), WirelessDevice::notPaired);
    }
}

TEST_F(PipitRxTest, EveryBadReplyKeepsThePipitValuesAndTheNextPollRecovers)
{
    for (const std::uint8_t command : { std::uint8_t(20), std::uint8_t(65) })
        for (const auto& bad : hidsim::badReplies(command))
        {
            SCOPED_TRACE(std::string("tick, ") + bad.name + " on command " + std::to_string(command));
            unit->setByte(20, 1);
            unit->setByte(65, 12);
            auto& r = makeRx(P::pipitCameraRx);
            startPolling();
            tick();
            ASSERT_EQ(r.routing.get(), Routing::routingMerged);
            ASSERT_EQ(r.extraOutputGain.get(), Gain::coarseMid);

            unit->setByte(20, 0);
            unit->setByte(65, 18);
            unit->addFault(bad.fault);
            tick();
            // The routing is read first: a unit gone there fails the extra gain's read too.
            const bool routingFailed = command == 20;
            // The dependence runs one way. A bad routing reply keeps both values, even when the
            // extra gain's own reply was good; a bad reply to command 65 keeps the extra gain
            // alone, and the routing of the same tick is stored.
            EXPECT_EQ(r.routing.get(), routingFailed ? Routing::routingMerged : Routing::routingSplit);
            EXPECT_EQ(r.extraOutputGain.get(), Gain::coarseMid);

            recoverFrom(bad);
            tick();
            EXPECT_EQ(r.routing.get(), Routing::routingSplit);
            EXPECT_EQ(r.extraOutputGain.get(), Gain::coarseHigh);
        }
}

TEST_F(PipitRxTest, EveryBadReplyAtSynchronisationKeepsTheGains)
{
    plug(P::pipitCameraRx);
    for (const std::uint8_t command : { std::uint8_t(62), std::uint8_t(65) })
        for (const auto& bad : hidsim::badReplies(command))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(command));
            // The unit holds high on both outputs while the device is given middle, so a kept
            // value and a read one can't be confused.
            unit->setByte(62, 16);
            unit->setByte(65, 18);
            auto& r = build<PipitRx>(false, true);
            asFromDevice([&] {
                r.outputGain.set(Gain::coarseMid);
                r.extraOutputGain.set(Gain::coarseMid);
            });
            // At synchronisation command 65 is read by the poll first, then by
            // itself; both replies go bad. A late first reply would answer the
            // second read of the same command, so it comes after that one's time-out.
            auto fault = bad.fault;
            if (command == 65 && fault.kind == Fault::Kind::delay)
                fault.delayMs = 4500;
            unit->addFault(fault);
            // Command 65 is read twice at synchronisation, and a good second reply would store the
            // gain. A unit that leaves at the first read needs no second fault.
            if (command == 65 && !bad.unplugs)
                unit->addFault(fault);
            aim();
            // The poll at synchronisation reads command 65 ahead of command 62.
            const bool gainFailed = command == 62 || bad.unplugs;
            const bool extraFailed = command == 65;
            EXPECT_EQ(r.outputGain.get(), gainFailed ? Gain::coarseMid : Gain::coarseHigh);
            EXPECT_EQ(r.extraOutputGain.get(), extraFailed ? Gain::coarseMid : Gain::coarseHigh)
                << "a failed read stores nothing";

            // The default 3 000 ms is shorter than the 4 500 ms delay above; 5 000 covers it even
            // when counted from here.
            recoverFrom(bad, 5000);
            if (!bad.unplugs)
                r.target.setAlways(id);
            EXPECT_EQ(r.outputGain.get(), Gain::coarseHigh);
            EXPECT_EQ(r.extraOutputGain.get(), Gain::coarseHigh);
        }
}

TEST_F(PipitRxTest, EveryBadReplyToAGainWriteKeepsTheProgramsValue)
{
    for (const auto& bad : hidsim::badReplies(62))
    {
        SCOPED_TRACE(bad.name);
        auto& r = makeRx();
        unit->addFault(bad.fault);
        // A set is not rolled back when its reply is bad: the device keeps the program's value,
        // although the unit may not have taken it.
        r.outputGain.set(Gain::coarseHigh);
        EXPECT_EQ(r.outputGain.get(), Gain::coarseHigh);
        recoverFrom(bad);
        r.outputGain.set(Gain::coarseLow);
        // Low is code 10 on this output, and it is read from the unit itself, so the write has to
        // have arrived and not just been sent.
        EXPECT_EQ(unit->byte(62), 10) << "the next write reaches the unit";
    }
}

// --- Pipit transmitter --------------------------------------------------------------

TEST_F(MinnowPipitTest, ThePipitTransmitterSendsNothing)
{
    auto transmitter = std::make_shared<hidsim::WirelessUnit>();
    plug(P::pipitTx, 0x0200, transmitter);
    auto& t = build<PipitTx>();
    backend.clearOutputLog();
    aim();
    startPolling();
    for (int i = 0; i < 4; ++i)
        tick();
    // Aiming again at the same id repeats the synchronisation, so silence is checked for a second
    // one as well as for the polls.
    t.target.setAlways(id);
    tick();
    // The whole log is checked, not just one report's payloads, and the unit's own count confirms
    // it from the other side.
    EXPECT_TRUE(backend.outputLog().empty());
    EXPECT_EQ(transmitter->requestCount(), 0u);
}

} // namespace

} // namespace minnow_pipit_devices_tests
