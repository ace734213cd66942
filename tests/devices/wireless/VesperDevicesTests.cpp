// The professional system on simulated units: the receiver's button, routing
// (over output mode, safety channel and timecode bits), timecode switch and
// settings, synchronisation with the timecode answers required or optional,
// the held split output, its tick and the charging case; the transmitter's
// settings, synchronisation and tick; bad replies; each value a routing or
// the timecode switch writes sent once also while a record follows the
// receiver as the session keeps it; and the timecode text,
// also against the texts libavutil gives (made at build time).
#include "devices/wireless/VesperDevices.h"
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
#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using hidsim::badReplies;
using testing_support::pumpPosted;
using wireless_test::asFromDevice;

// A report-9 payload with its zeros past byte 2 cut off, so a failure prints
// the bytes that matter.
using Frame = std::vector<int>;
using Frames = std::vector<Frame>;

// Three bytes are kept whatever they hold, because command, read flag and first value are part of
// each frame. { 40, 0, 0x0C, 0, 0, 0, 0 } becomes { 40, 0, 0x0C }. Logged payloads pass through
// here, so an expected frame that ends in zeros past byte 2 has to go through it too, or the
// comparison fails on length alone.
Frame frame(std::vector<int> bytes)
{
    while (bytes.size() > 3 && bytes.back() == 0)
        bytes.pop_back();
    return bytes;
}
// Byte 1 is 1 for a read and 0 for a write, as the expected writes below show. The frame is
// already as short as the trimming makes it, so it compares equal to a logged read as it stands.
Frame read(int command)
{
    return { command, 1, 0 };
}

hidsim::WirelessReceiverUnit::Transmitter presentTransmitter(std::string name)
{
    return wireless_test::presentTransmitter(P::vesperTx, 4711, 0x0105, 70, std::move(name));
}

// Every value the receiver's synchronisation stores at its end.
struct RxSettings
{
    WirelessDevice::ButtonModeType buttonMode;
    bool timecodeEnabled;
    VesperRx::FrameRate frameRate;
    bool realTime;
    unsigned int timecodeValue;
    unsigned char timecodeControl;
    bool plugInDetect;
    HighPassFiltrable highPassFilter;

    // Comparing all members at once lets one check cover the whole state. A new member also has to
    // be added to the printer, to settingsOf and to each constant of this type, since those fill
    // the struct by position.
    bool operator==(const RxSettings&) const = default;
};

// googletest prints a failed comparison through this operator. The control byte is cast to int
// because an unsigned char would come out as a character, not as a number.
std::ostream& operator<<(std::ostream& os, const RxSettings& s)
{
    return os << "{button " << s.buttonMode << ", timecode " << s.timecodeEnabled << ", rate " << s.frameRate
              << ", real time " << s.realTime << ", value " << s.timecodeValue << ", control " << int(s.timecodeControl)
              << ", plug-in " << s.plugInDetect << ", high pass " << s.highPassFilter << "}";
}

// The values are given by position, so their order has to stay that of the members. Two neighbours
// of convertible types could be swapped without a compile error.
RxSettings settingsOf(const VesperRx& rx)
{
    return { rx.buttonMode.get(),    rx.timecodeEnabled.get(), rx.frameRate.get(),    rx.realTime.get(),
             rx.timecodeValue.get(), rx.timecodeControl.get(), rx.plugInDetect.get(), rx.highPassFilter.get() };
}

// What the unit of VesperSyncTest holds: nothing equals a default.
const RxSettings unitSettings { WirelessDevice::buttonMarker, true, VesperRx::fps2997Drop, true, 123456, 0x84, true,
                                HighPassFiltrable(2) };
// What a new VesperRx holds before a unit has told it anything. It is the expected result whenever
// a synchronisation gives up, because the settings of its end are stored together or not at all.
const RxSettings defaults { WirelessDevice::buttonNone, false, VesperRx::fps23976, false, 0, 0, false,
                            HighPassFiltrable(0) };

// The receiver's settings in a session record's copies (tests/devices/RecordCopy.h).
struct ReceiverRecord
{
    // Ties one copy to each property that a routing or the timecode switch can change. A test then
    // changes a copy instead of the device and checks that the way there and the echo back add no
    // second frame.
    explicit ReceiverRecord(VesperRx& r)
        : routing(r.routing),
          outputMode(r.outputMode),
          safetyChannel(r.safetyChannel),
          timecodeControl(r.timecodeControl),
          timecodeEnabled(r.timecodeEnabled),
          outputGainMode(r.outputGainMode)
    {
    }
    // Each copy has the value type of its property. null_mutex is sigslot's policy without
    // locking, which fits here because the signals are raised and received on the test's own
    // thread.
    device_test::RecordCopy<sigslot::detail::null_mutex, VesperRx::RoutingType> routing;
    device_test::RecordCopy<sigslot::detail::null_mutex, unsigned char> outputMode;
    device_test::RecordCopy<sigslot::detail::null_mutex, unsigned char> safetyChannel;
    device_test::RecordCopy<sigslot::detail::null_mutex, unsigned char> timecodeControl;
    device_test::RecordCopy<sigslot::detail::null_mutex, bool> timecodeEnabled;
    device_test::RecordCopy<sigslot::detail::null_mutex, WirelessDevice::OutputGainMode> outputGainMode;
};

// Fixture for both devices. A test plugs a unit first, then builds the device with makeRx or
// makeTx, which aims it at the plugged id and so runs its synchronisation. From there the test
// changes properties or the unit's bytes and reads the frames from the backend's log. Unit values
// that the synchronisation should find must be set between the two calls.
class VesperTest : public wireless_test::WirelessBench
{
protected:
    // Well past the origin, so no through-transmitter counts a failure at 0 as recent.
    VesperTest() : WirelessBench(1'000'000) {}

    void plugReceiver(std::uint16_t productId = P::vesperRx)
    {
        // A new unit for each plug, so a loop over bad replies starts each case with untouched
        // bytes and without a fault left from the case before.
        rxUnit = std::make_shared<hidsim::WirelessReceiverUnit>();
        rxUnit->setTransmitter(0, presentTransmitter("TX one")); // no absent notices among the writes
        rxUnit->setTransmitter(1, presentTransmitter("TX two"));
        // Both pointers share one object. Tests set bytes and faults through unit for either kind
        // of device; rxUnit gives access to what only a receiver has.
        unit = rxUnit;
        plug(productId);
    }
    void plugTransmitter(std::uint16_t productId = P::vesperTx)
    {
        unit = std::make_shared<hidsim::WirelessUnit>();
        plug(productId);
    }

    // As the sessions build it: 88 with the timecode answers required.
    VesperRx& makeRx(bool forceSplitOutput = false)
    {
        // The third argument makes the timecode answers optional, and it is true for the airlet3Rx
        // product alone. The product comes from the last plug call, so plugging has to come first.
        // A second call replaces the device, which leaves references from an earlier call
        // dangling.
        rx = std::make_unique<VesperRx>(*table, forceSplitOutput, product == P::airlet3Rx);
        // Setting the target runs the synchronisation inside this call. What its poll leaves
        // posted is delivered by the pump on the next line, so a test starts from a settled
        // device.
        rx->target.set(id);
        EXPECT_TRUE(pumpPosted()) << "what aiming the device posted";
        return *rx;
    }
    VesperTx& makeTx()
    {
        // The transmitter has no options to pass: unlike the receiver, it is built the same way
        // for each product.
        tx = std::make_unique<VesperTx>(*table);
        tx->target.set(id);
        EXPECT_TRUE(pumpPosted()) << "what aiming the device posted";
        return *tx;
    }

    // The unit leaves mid-exchange in some bad replies; it comes back here
    // and the device is aimed at it again.
    void bringBack(WirelessDevice& device) { replugAndAim(device, id); }

    // Gives the parameter reports in the order they were sent and leaves the log as it is. Reports
    // with another id are passed over.
    Frames sent() const
    {
        Frames out;
        for (const auto& r : backend.outputLog())
            if (r.reportId == hidsim::WirelessUnit::parameterReport)
            {
                // The length is checked here on the raw bytes, because the trimming that follows
                // would hide a report sent too short or too long.
                EXPECT_EQ(r.bytes.size(), hidsim::WirelessUnit::longPayload);
                out.push_back(frame(Frame(r.bytes.begin(), r.bytes.end())));
            }
        return out;
    }
    // Also empties the log, so two checks in a row each see their own frames. sent(), writesSent()
    // and readsSent() leave it filled, and tests using them clear it first where earlier frames
    // would disturb.
    Frames takeSent() { return taken(sent()); }
    // Writes and reads are split for the tests in which a synchronisation or tick mixes both. Each
    // list keeps the order of sending within its own kind.
    Frames writesSent() const { return wireless_test::writesAmong(sent()); }
    Frames readsSent() const { return wireless_test::readsAmong(sent()); }

    // A late reply of a bad exchange falls due now and is dropped; no tick
    // runs meanwhile, so the next tick() is the next poll.
    void letLateRepliesPass(WirelessDevice& device)
    {
        // Remembered and not simply switched on again at the end, because the synchronisation
        // tests call this with a device that never polled.
        const bool polling = device.pollingActive.get();
        device.pollingActive.set(false);
        clock.advance(3000);
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        device.pollingActive.set(polling);
    }

    // Each button mode (0 to 3), set over another stored value, sends its writes.
    template <typename Device>
    void expectButtonModeWrites(Device& device, const std::vector<Frames>& writesByMode)
    {
        // The list is indexed by mode below, so a wrong size has to stop the helper before the
        // loop.
        ASSERT_EQ(writesByMode.size(), 4u);
        for (int mode = 0; mode < 4; ++mode)
        {
            SCOPED_TRACE("mode " + std::to_string(mode));
            // Setting a property to the value it already has would send nothing. Mode 0 therefore
            // starts from 1 and the other modes from 0, stored as if read from the unit so that
            // the preparation writes nothing.
            asFromDevice(device, [&] { device.buttonMode.set(WirelessDevice::ButtonModeType(mode == 0 ? 1 : 0)); });
            backend.clearOutputLog();
            device.buttonMode.set(WirelessDevice::ButtonModeType(mode));
            EXPECT_EQ(takeSent(), writesByMode[std::size_t(mode)]);
        }
    }

    // After a bad reply its late part has passed and a unit that left is back.
    void recoverFrom(const hidsim::BadReply& bad, WirelessDevice& device)
    {
        // The late part has to pass before the unit returns, so that the new synchronisation meets
        // just its own replies.
        letLateRepliesPass(device);
        if (bad.unplugs)
            bringBack(device);
    }
    // The objects gone and the unit unplugged, so the next case plugs its own.
    void unplugAll()
    {
        // The devices go before the unit does, so they don't react to its leaving. The refresh
        // then makes the table drop the entry before the next case plugs a unit.
        rx.reset();
        tx.reset();
        backend.unplug(handle);
        table->Refresh();
    }

    // The receiver's unit with the settings of unitSettings.
    void holdUnitSettings()
    {
        // Command 10 is the marker flag and 19 the record flag, so 1 and 0 read back as the marker
        // mode.
        unit->setByte(10, 1);
        unit->setByte(19, 0);
        unit->setByte(36, 1);
        unit->setByte(37, 2);
        // The first byte is 0x80 for real time plus 0x0C for the 29.97 drop rate. The value
        // follows with its lowest byte first: 40 E2 01 00 is 0x0001E240, which is 123456.
        unit->setEntry(40, { 0x8C, 0x40, 0xE2, 0x01, 0x00 }); // 123456
        // Bit 7 says that timecode is on; the low bit 0x04 belongs to the third timecode routing.
        // Stored as 0x84, it gives both timecodeEnabled and timecodeControl.
        unit->setByte(39, 0x84);
    }

    std::shared_ptr<hidsim::WirelessUnit> unit;
    std::shared_ptr<hidsim::WirelessReceiverUnit> rxUnit;
    // Set by plug and read by makeRx, which chooses the timecode option from it.
    std::uint16_t product = 0;
    // The table's id for the plugged unit, and -1 until something is plugged.
    int id = -1;
    // The devices are destroyed before the units declared above them and before the bench with its
    // table, which they were built on. Moving them above the units would change that order.
    std::unique_ptr<VesperRx> rx;
    std::unique_ptr<VesperTx> tx;

private:
    void plug(std::uint16_t productId)
    {
        product = productId;
        id = plugModel(productId, unit, "VS-" + std::to_string(productId));
    }
};

// --- receiver: writes ------------------------------------------------------------

TEST_F(VesperTest, ReceiverButtonModeWritesTheMarkerFlagThenTheRecordFlag)
{
    plugReceiver();
    // Both flags go out for each mode, the marker flag first. Mode 2 sends the same two zeros as
    // mode 0, so the unit can't tell them apart and a later synchronisation reads mode 0.
    const std::vector<Frames> writesByMode {
        { { 10, 0, 0 }, { 19, 0, 0 } }, // mode 0
        { { 10, 0, 1 }, { 19, 0, 0 } }, // mode 1
        { { 10, 0, 0 }, { 19, 0, 0 } }, // mode 2
        { { 10, 0, 0 }, { 19, 0, 1 } }, // mode 3
    };
    expectButtonModeWrites(makeRx(), writesByMode);
}

// Routings 0, 1 and 2 are split, merged and safety; 3 to 7 are timecode 1 to 5. The output mode
// equals the routing number, except that safety uses output mode 1. Timecode n has bit 1 << (n -
// 1) in the control byte, so timecode 5 adds 0x10. Command 20 is 1 for split and 0 for the others.
TEST_F(VesperTest, ARoutingWritesItsTimecodeBitThenTheSafetyChannelThenTheOutputMode)
{
    struct Case
    {
        const char* name;
        // The state before the change. The safety frame is expected just where this safety value
        // differs from what the routing needs, and command 39 just where the routing's bit is not
        // yet in the control byte.
        unsigned char outputMode, safety, control;
        int routing;
        Frames writes;
        // The value the device keeps, which can differ from the one sent: with timecode off it
        // keeps 0x08 but sends 0x88.
        unsigned char controlAfter;
    };
    // In the case with earlier bits, 0x81 already holds bit 0 of timecode 1. Timecode 3 adds 0x04,
    // so 0x85 goes out and nothing is cleared. Going back to merged leaves the timecode bits as
    // they are and writes no command 39.
    const Case cases[] = {
        { "split to merged", 0, 0, 0x80, 1, { { 6, 0, 1 }, { 20, 0, 0 } }, 0x80 },
        { "split to safety", 0, 0, 0x80, 2, { { 7, 0, 1 }, { 6, 0, 1 }, { 20, 0, 0 } }, 0x80 },
        { "split to TC 1", 0, 0, 0x80, 3, { { 39, 0, 0x81 }, { 6, 0, 3 }, { 20, 0, 0 } }, 0x81 },
        { "split to TC 2", 0, 0, 0x80, 4, { { 39, 0, 0x82 }, { 6, 0, 4 }, { 20, 0, 0 } }, 0x82 },
        { "split to TC 5", 0, 0, 0x80, 7, { { 39, 0, 0x90 }, { 6, 0, 7 }, { 20, 0, 0 } }, 0x90 },
        { "earlier bits are kept", 3, 0, 0x81, 5, { { 39, 0, 0x85 }, { 6, 0, 5 }, { 20, 0, 0 } }, 0x85 },
        { "timecode off: the bit alone still goes with bit 7",
          0,
          0,
          0x00,
          6,
          { { 39, 0, 0x88 }, { 6, 0, 6 }, { 20, 0, 0 } },
          0x08 },
        { "a bit already set writes no command 39", 0, 0, 0x82, 4, { { 6, 0, 4 }, { 20, 0, 0 } }, 0x82 },
        { "safety to TC 2 switches safety off",
          1,
          1,
          0x80,
          4,
          { { 39, 0, 0x82 }, { 7, 0, 0 }, { 6, 0, 4 }, { 20, 0, 0 } },
          0x82 },
        { "safety to split", 1, 1, 0x80, 0, { { 7, 0, 0 }, { 6, 0, 0 }, { 20, 0, 1 } }, 0x80 },
        { "TC 3 to merged", 5, 0, 0x84, 1, { { 6, 0, 1 }, { 20, 0, 0 } }, 0x84 },
    };
    plugReceiver();
    auto& r = makeRx();
    // Both passes expect the same frames. A frame sent twice in the second pass would mean that a
    // value coming back from the record was taken for a new change.
    for (const bool recordFollows : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(recordFollows ? "a record follows the receiver, the routing set there" : "the receiver alone");
            asFromDevice(r, [&] {
                r.outputMode.set(c.outputMode);
                r.safetyChannel.set(c.safety);
                r.timecodeControl.set(c.control);
                // The routing is stored last because storing the output mode or the safety channel
                // derives it anew.
                r.routing.set(VesperRx::RoutingType(c.routing == 0 ? 1 : 0)); // so that the change below notifies
            });
            backend.clearOutputLog();
            if (recordFollows)
            {
                // Each value the routing writes still goes once.
                ReceiverRecord record(r);
                // The change enters at the copy and reaches the receiver from there. The values
                // the receiver derives go back to the other copies, as the next check shows for
                // the output mode. The record ends with this block, before the next case stores
                // its own start values.
                record.routing.copy.set(VesperRx::RoutingType(c.routing));
                EXPECT_EQ(int(record.outputMode.copy.get()), int(r.outputMode.get()));
            }
            else
                r.routing.set(VesperRx::RoutingType(c.routing));
            EXPECT_EQ(takeSent(), c.writes);
            // The routing writes safety channel and output mode one after the other, and each of
            // these changes normally derives a routing. Without a guard, a half-finished pair
            // could replace the routing just chosen.
            EXPECT_EQ(int(r.routing.get()), c.routing) << "kept, not re-derived by its own writes";
            EXPECT_EQ(int(r.safetyChannel.get()), c.routing == 2 ? 1 : 0);
            EXPECT_EQ(int(r.outputMode.get()), c.routing == 2 ? 1 : c.routing);
            EXPECT_EQ(int(r.timecodeControl.get()), c.controlAfter);
        }
    // The last case, timecode 3 to merged, wrote output mode 1 but no command 39. The unit
    // therefore still holds 0x82 from the case that left safety for timecode 2, whatever the
    // device stored since.
    EXPECT_EQ(unit->byte(6), 1);
    EXPECT_EQ(unit->byte(39), 0x82) << "the last command 39 written";
}

TEST_F(VesperTest, AnOutputModeOrSafetyChannelChangeDerivesTheRouting)
{
    // The rule under test: a safety channel of exactly 1 gives the safety routing whatever the
    // output mode; otherwise the routing is the output mode's number. With output mode 4 and
    // safety 2 the result is 4.
    struct Case
    {
        const char* name;
        bool fromUnit; // else the program's change
        unsigned char safetyBefore;
        std::function<void(VesperRx&)> change;
        int routing;
    };
    // The inner lambda captures the value by copy, since it is kept in the case table after the
    // outer call has returned.
    const auto mode = [](unsigned char m) { return [m](VesperRx& r) { r.outputMode.set(m); }; };
    const auto safety = [](unsigned char s) { return [s](VesperRx& r) { r.safetyChannel.set(s); }; };
    const Case cases[] = {
        { "read output mode 1", true, 0, mode(1), 1 },
        { "read output mode 0", true, 0, mode(0), 0 },
        { "read output mode 6", true, 0, mode(6), 6 },
        { "read output mode 1 with safety on", true, 1, mode(1), 2 },
        { "read safety on", true, 0, safety(1), 2 },
        { "read safety 2 counts as off", true, 0, safety(2), 4 },
        { "read safety off", true, 1, safety(0), 4 },
        { "output mode set by the program", false, 0, mode(1), 1 },
        { "safety set by the program", false, 0, safety(1), 2 },
    };
    plugReceiver();
    auto& r = makeRx();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts at output mode 4 and the timecode 2 routing. The order counts: a stored
        // safety of 1 would turn the routing to safety, so the routing is set after it.
        asFromDevice(r, [&] {
            r.outputMode.set(4);
            r.safetyChannel.set(c.safetyBefore);
            r.routing.set(VesperRx::routingTc2); // as a timecode routing the program chose
        });
        if (c.fromUnit)
            asFromDevice(r, [&] { c.change(r); });
        else
            c.change(r);
        EXPECT_EQ(int(r.routing.get()), c.routing);
    }
}

TEST_F(VesperTest, TheProgramsOutputModeChangeWritesOnlyTheOutputMode)
{
    // Here the chain runs the other way round: the output mode changes the routing. If the derived
    // routing then ran its own writes, commands 6 and 20 would go out twice.
    plugReceiver();
    auto& r = makeRx();
    backend.clearOutputLog();
    r.outputMode.set(1);
    EXPECT_EQ(takeSent(), (Frames { { 6, 0, 1 }, { 20, 0, 0 } })) << "the derived routing writes nothing more";
    // The output mode is already 1, which is also what the safety routing uses. So the change
    // needs command 7 and nothing else.
    r.safetyChannel.set(1);
    EXPECT_EQ(takeSent(), (Frames { { 7, 0, 1 } }));
    EXPECT_EQ(r.routing.get(), VesperRx::routingSafety);
}

TEST_F(VesperTest, SwitchingTimecodeOffAtATimecodeRoutingClearsTheControlAndMergesTheOutputs)
{
    plugReceiver();
    // Set before the device is built, since the synchronisation reads the byte, and so does the
    // switch of timecodeEnabled.
    unit->setByte(39, 0x80);
    auto& r = makeRx();
    asFromDevice(r, [&] { r.timecodeEnabled.set(true); });
    r.routing.set(VesperRx::routingTc1);
    // 0x80 from the unit plus 0x01 for timecode 1.
    ASSERT_EQ(unit->byte(39), 0x81);
    backend.clearOutputLog();

    r.timecodeEnabled.set(false);
    // The switch first reads command 39 and writes only once it has an answer. The control byte is
    // then cleared as a whole, routing bit included, and the timecode routing gives way to merged.
    EXPECT_EQ(takeSent(), (Frames { read(39), { 39, 0, 0 }, { 6, 0, 1 }, { 20, 0, 0 } }));
    EXPECT_EQ(r.timecodeControl.get(), 0);
    EXPECT_EQ(r.routing.get(), VesperRx::routingMerged);
    EXPECT_EQ(r.outputMode.get(), 1);
}

TEST_F(VesperTest, SwitchingTimecodeOnSetsBitSevenAndSendsTheSettingsFirst)
{
    plugReceiver();
    auto& r = makeRx();
    asFromDevice(r, [&] {
        // Stored as read from the unit, so the rate and value are in place without having been
        // sent. The later command 40 can then come from the switch alone.
        r.frameRate.set(VesperRx::fps25);
        r.timecodeValue.set(0x01020304);
    });
    // Changed after the synchronisation, so the device's own copy is out of date. The 0x84
    // expected below can come only from reading the unit again and adding bit 7 to 0x04.
    unit->setByte(39, 0x04);
    backend.clearOutputLog();
    r.timecodeEnabled.set(true);
    // The settings go out before bit 7 does, so the unit has rate and position when its timecode
    // starts. 0x02 is the code of 25 frames per second, and 0x01020304 travels as 4, 3, 2, 1.
    EXPECT_EQ(takeSent(), (Frames { read(39), frame({ 40, 0, 0x02, 4, 3, 2, 1 }), { 39, 0, 0x84 } }));
    EXPECT_EQ(r.timecodeControl.get(), 0x84);
    EXPECT_EQ(r.routing.get(), VesperRx::routingSplit) << "switching on leaves the routing";

    // Switched on from a record that follows the receiver: the control byte goes once.
    asFromDevice(r, [&] { r.timecodeEnabled.set(false); });
    // The first switch left 0x84 in the unit. Putting 0x04 back makes the second run start as the
    // first did.
    unit->setByte(39, 0x04);
    ReceiverRecord record(r);
    backend.clearOutputLog();
    record.timecodeEnabled.copy.set(true);
    // The same frames as without a record: the new control byte reaching the copy must not come
    // back as another command 39.
    EXPECT_EQ(takeSent(), (Frames { read(39), frame({ 40, 0, 0x02, 4, 3, 2, 1 }), { 39, 0, 0x84 } }));
    EXPECT_EQ(record.timecodeControl.copy.get(), 0x84);
}

TEST_F(VesperTest, WithoutAnAnswerToCommand39TheTimecodeSwitchWritesNothing)
{
    // Each kind of bad reply gets its own unit and device, because some of them end with the unit
    // gone.
    for (const auto& bad : badReplies(39))
    {
        SCOPED_TRACE(bad.name);
        plugReceiver();
        auto& r = makeRx();
        asFromDevice(r, [&] {
            r.timecodeEnabled.set(true); // reads the unit's byte itself
            // Has to follow the line before it: that store reads the unit's byte and would
            // overwrite the 0x82.
            r.timecodeControl.set(0x82);
            r.outputMode.set(4);
        });
        ASSERT_EQ(r.routing.get(), VesperRx::routingTc2);
        unit->addFault(bad.fault);
        backend.clearOutputLog();
        r.timecodeEnabled.set(false);
        const auto writes = writesSent();
        // Just this one frame is ruled out, not all writes, since giving up the routing may still
        // send output mode frames. Clearing the control byte without knowing the unit's value is
        // what must not happen.
        EXPECT_EQ(std::count(writes.begin(), writes.end(), Frame { 39, 0, 0 }), 0);
        EXPECT_EQ(r.timecodeControl.get(), 0x82) << "kept";
        EXPECT_EQ(r.routing.get(), VesperRx::routingMerged) << "timecode routing given up all the same";
        // No replugging is needed here, because the next case brings a unit of its own.
        letLateRepliesPass(r);
        unplugAll();
    }
}

TEST_F(VesperTest, TimecodeSettingsGoOutAsOneFiveByteCommand)
{
    struct Case
    {
        int rate;
        bool realTime;
        unsigned int value;
        // Empty when the rate has no code and nothing may be sent.
        std::optional<Frame> write;
    };
    // Byte 2 is the rate's code, with 0x80 added for real time: rate 3 has 0x0C and becomes 0x8C.
    // The value follows in four bytes, lowest first, so 48000, or 0xBB80, goes as 80 BB 00 00. The
    // rates 6, 255 and -1 check both ends of the table, so the lookup has to reject negative
    // values as well.
    const Case cases[] = {
        { 0, false, 0, frame({ 40, 0, 0x08 }) },
        { 1, false, 0, frame({ 40, 0, 0x00 }) },
        { 2, false, 0, frame({ 40, 0, 0x02 }) },
        { 3, false, 0, frame({ 40, 0, 0x0C }) },
        { 4, false, 0, frame({ 40, 0, 0x0E }) },
        { 5, false, 0, frame({ 40, 0, 0x06 }) },
        { 1, true, 48000, frame({ 40, 0, 0x80, 0x80, 0xBB, 0, 0 }) },
        { 3, true, 0xFFFFFFFF, frame({ 40, 0, 0x8C, 0xFF, 0xFF, 0xFF, 0xFF }) },
        { 4, false, 0x12345678, frame({ 40, 0, 0x0E, 0x78, 0x56, 0x34, 0x12 }) },
        { 6, false, 0, std::nullopt },
        { 255, true, 1, std::nullopt },
        { -1, false, 0, std::nullopt },
    };
    plugReceiver();
    auto& r = makeRx();
    for (const auto& c : cases)
    {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", value " + std::to_string(c.value));
        backend.clearOutputLog();
        r.SendTimecodeSettings(VesperRx::FrameRate(c.rate), c.realTime, c.value);
        EXPECT_EQ(takeSent(), c.write ? Frames { *c.write } : Frames {});
    }
}

TEST_F(VesperTest, EachTimecodeSettingSendsAllThreeAndResetSendsZeroWithoutRealTime)
{
    plugReceiver();
    auto& r = makeRx();
    // The device's own default is fps23976, so fps24 here shows that the synchronisation stored
    // the unit's answer. The codes expected below build on it.
    ASSERT_EQ(r.frameRate.get(), VesperRx::fps24) << "code 0 as the unit holds it";
    backend.clearOutputLog();
    r.realTime.set(true);
    r.timecodeValue.set(48000);
    r.frameRate.set(VesperRx::fps25);
    // Each frame carries what was set before it: first real time alone as 0x80, then 48000 added,
    // then the code 0x02 of 25 frames per second making 0x82.
    EXPECT_EQ(takeSent(), (Frames { frame({ 40, 0, 0x80 }), frame({ 40, 0, 0x80, 0x80, 0xBB, 0, 0 }),
                                    frame({ 40, 0, 0x82, 0x80, 0xBB, 0, 0 }) }));

    r.frameRate.set(VesperRx::fps2997Drop);
    backend.clearOutputLog();
    r.resetTimecode();
    // The stored rate is used, while the value and real time are sent as zero. Hence 0x0C and not
    // 0x8C, although realTime is still true, as the next check shows.
    EXPECT_EQ(takeSent(), (Frames { frame({ 40, 0, 0x0C, 0, 0, 0, 0 }) }));
    EXPECT_TRUE(r.realTime.get()) << "the reset stores nothing";
    EXPECT_EQ(r.timecodeValue.get(), 48000u);

    // The log was emptied just before, so the final check covers this change as well as the reset:
    // neither may send a command 40 without a code.
    r.frameRate.set(VesperRx::FrameRate(6));
    r.resetTimecode();
    EXPECT_EQ(takeSent(), Frames {}) << "a rate above 5 sends nothing";
}

TEST_F(VesperTest, PlugInDetectAndHighPassWriteTheirCommands)
{
    plugReceiver();
    auto& r = makeRx();
    // The synchronisation's reads are cleared away, so the four frames below are the complete
    // traffic of the four changes.
    backend.clearOutputLog();
    r.plugInDetect.set(true);
    r.plugInDetect.set(false);
    r.highPassFilter.set(HighPassFiltrable(2));
    r.highPassFilter.set(HighPassFiltrable(0));
    EXPECT_EQ(takeSent(), (Frames { { 36, 0, 1 }, { 36, 0, 0 }, { 37, 0, 2 }, { 37, 0, 0 } }));
}

TEST_F(VesperTest, NoReceiverSettingIsWrittenWhileValuesFromTheUnitAreStored)
{
    plugReceiver();
    unit->setByte(39, 0x80);
    auto& r = makeRx();
    backend.clearOutputLog();
    // Storing still runs the derivation between the properties but suppresses the traffic. The
    // routing is set to timecode 4 first, and the later output mode and safety channel turn it to
    // safety.
    asFromDevice(r, [&] {
        r.buttonMode.set(WirelessDevice::buttonRecord);
        r.routing.set(VesperRx::routingTc4);
        r.frameRate.set(VesperRx::fps30);
        r.realTime.set(true);
        r.timecodeValue.set(99);
        r.timecodeControl.set(0x88);
        r.plugInDetect.set(true);
        r.highPassFilter.set(HighPassFiltrable(1));
        r.outputMode.set(1);
        r.safetyChannel.set(1);
    });
    // Checked with reads included: a stored value may not even cause a read of command 39.
    EXPECT_EQ(sent(), Frames {});
    EXPECT_EQ(r.timecodeControl.get(), 0x88);
    EXPECT_EQ(r.routing.get(), VesperRx::routingSafety);
}

// --- receiver: synchronisation ---------------------------------------------------------

TEST_F(VesperTest, ASynchronisationStoresTheUnitsSettingsWithoutWritingThemBack)
{
    plugReceiver();
    // The values have to be in the unit before makeRx, which already synchronises.
    holdUnitSettings();
    unit->setByte(6, 4);
    auto& r = makeRx();
    EXPECT_EQ(settingsOf(r), unitSettings);
    EXPECT_EQ(r.routing.get(), VesperRx::routingTc2) << "the output mode of the timecode routing";
    EXPECT_EQ(writesSent(), Frames {});
    auto reads = readsSent();
    // Command 39 is read twice: once for the settings, and once more because storing
    // timecodeEnabled as true runs the switch, which reads the byte itself.
    const Frames tail { read(7), read(10), read(19), read(36), read(37), read(40), read(39), read(39) };
    ASSERT_GE(reads.size(), tail.size());
    // Just the end of the list is compared. The poll that comes before it has its own order, which
    // this test leaves open.
    EXPECT_EQ(Frames(reads.end() - long(tail.size()), reads.end()), tail)
        << "safety, the settings, then the switch of the stored timecode reads its byte";

    backend.clearOutputLog();
    // Off and on again, because setting true over the stored true would do nothing. Switching off
    // sends no command 40, so the single one counted comes from switching on.
    r.timecodeEnabled.set(false);
    r.timecodeEnabled.set(true);
    const auto writes = writesSent();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), frame({ 40, 0, 0x8C, 0x40, 0xE2, 0x01 })), 1)
        << "once synchronised, switching timecode on sends the settings";
}

TEST_F(VesperTest, ASynchronisationDerivesTheRoutingFromSafetyOrOutputMode)
{
    struct Case
    {
        std::uint8_t outputMode, safety;
        int routing;
    };
    // The last pair shows that a safety value of 2 counts as off: the routing stays 4. With { 0, 1
    // } safety wins although the output mode is split.
    const Case cases[] = { { 0, 0, 0 }, { 1, 0, 1 }, { 1, 1, 2 }, { 0, 1, 2 }, { 3, 0, 3 }, { 7, 0, 7 }, { 4, 2, 4 } };
    plugReceiver();
    for (const auto& c : cases)
    {
        SCOPED_TRACE("output mode " + std::to_string(c.outputMode) + ", safety " + std::to_string(c.safety));
        unit->setByte(6, c.outputMode);
        unit->setByte(7, c.safety);
        backend.clearOutputLog();
        auto& r = makeRx();
        EXPECT_EQ(int(r.routing.get()), c.routing);
        EXPECT_EQ(writesSent(), Frames {});
    }
}

TEST_F(VesperTest, TheFrameRateCodeOfCommand40GivesTheRateAndRealTime)
{
    struct Case
    {
        std::uint8_t code;
        int rate; // -1: kept
        bool realTime;
    };
    // Bit 7 is real time and the other seven bits are looked up as a whole. 0x8C gives rate 3 with
    // real time. 0x8A leaves 0x0A, which is no rate's code, so the rate is kept while real time is
    // still taken.
    const Case cases[] = {
        { 0x08, 0, false },  { 0x00, 1, false },  { 0x02, 2, false }, { 0x0C, 3, false },
        { 0x0E, 4, false },  { 0x06, 5, false },  { 0x8C, 3, true },  { 0x88, 0, true },
        { 0x04, -1, false }, { 0x7F, -1, false }, { 0x8A, -1, true }, { 0x01, -1, false },
    };
    plugReceiver();
    for (const auto& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        unit->setEntry(40, { c.code, 1, 2, 0, 0 });
        // Built by hand and not with makeRx, because a rate has to be stored between construction
        // and aiming. Otherwise a kept rate would look the same as the default.
        rx = std::make_unique<VesperRx>(*table, false, false);
        asFromDevice(*rx, [&] { rx->frameRate.set(VesperRx::fps2997); });
        rx->target.set(id);
        EXPECT_EQ(int(rx->frameRate.get()), c.rate == -1 ? int(VesperRx::fps2997) : c.rate);
        EXPECT_EQ(rx->realTime.get(), c.realTime);
        EXPECT_EQ(rx->timecodeValue.get(), 0x0201u) << "the value is stored whatever the code";
    }
}

TEST_F(VesperTest, TheReceiversButtonModeIsRecordBeforeMarker)
{
    struct Case
    {
        std::uint8_t marker, record;
        int mode;
    };
    // A flag counts as set only when it is exactly 1, so a 2 in either byte gives mode 0. When
    // both are 1 the record flag wins and the mode is 3.
    const Case cases[] = { { 0, 0, 0 }, { 1, 0, 1 }, { 0, 1, 3 }, { 1, 1, 3 }, { 2, 0, 0 }, { 0, 2, 0 } };
    plugReceiver();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.marker) + ", " + std::to_string(c.record));
        unit->setByte(10, c.marker);
        unit->setByte(19, c.record);
        EXPECT_EQ(int(makeRx().buttonMode.get()), c.mode);
    }
}

// Which reads of a synchronisation fail, on which product, and whether the
// settings of its end are then stored.
struct MissingAnswer
{
    const char* name;
    std::uint16_t product;
    // The command whose next reply is dropped. Command 99 is not among those a synchronisation
    // reads, so it stands for a run in which all answers arrive.
    std::uint8_t command;
    std::optional<RxSettings> stored; // none: nothing of the end stored
};

// Each MissingAnswer runs as a test of its own, with a new fixture, so neither the fault nor the
// stored values carry over to the next.
class VesperSyncTest : public VesperTest, public ::testing::WithParamInterface<MissingAnswer>
{
};

TEST_P(VesperSyncTest, AMissingAnswerStopsTheSynchronisationUnlessTheTimecodeIsOptional)
{
    const auto& c = GetParam();
    plugReceiver(c.product);
    holdUnitSettings();
    unit->addFault(Fault::drop().onlyFor(c.command));
    auto& r = makeRx();
    // The stored settings are all or nothing: if a required answer is missing, even those answered
    // before it stay at their defaults.
    EXPECT_EQ(settingsOf(r), c.stored.value_or(defaults));

    // Before a synchronisation completes the timecode switch sends no settings.
    unit->setByte(39, 0x00);
    backend.clearOutputLog();
    // Some cases have timecode on by now. Storing it as off without traffic makes the next line a
    // real change in each of them.
    asFromDevice(r, [&] { r.timecodeEnabled.set(false); });
    r.timecodeEnabled.set(true);
    const bool completed = c.stored.has_value();
    const auto writes = writesSent();
    ASSERT_FALSE(writes.empty());
    // The unit holds 0x00, so the switch writes 0x80. The control byte goes out whether or not the
    // synchronisation completed; just the command 40 before it depends on that.
    EXPECT_EQ(writes.back(), (Frame { 39, 0, 0x80 }));
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const Frame& f) { return f[0] == 40; }),
              completed ? 1 : 0);

    if (completed)
        return;
    // A later synchronisation that completes ends the wait.
    r.target.setAlways(id);
    // Just the button mode is compared, because the switch above has changed the unit's control
    // byte from 0x84 to 0x80 and the whole set would no longer match.
    EXPECT_EQ(settingsOf(r).buttonMode, unitSettings.buttonMode);
    // Prepares a real change from off to on again. The command 40 counted after it shows that the
    // completed synchronisation lifted the hold on the settings.
    asFromDevice(r, [&] { r.timecodeEnabled.set(false); });
    backend.clearOutputLog();
    r.timecodeEnabled.set(true);
    const auto later = writesSent();
    EXPECT_EQ(std::count_if(later.begin(), later.end(), [](const Frame& f) { return f[0] == 40; }), 1);
}

// Product 97 without the command-40 answer keeps its timecode settings and
// takes the rest; without command 39 it reads the byte as 0.
const RxSettings withoutCommand40 { WirelessDevice::buttonMarker, true, VesperRx::fps23976, false, 0, 0x84, true,
                                    HighPassFiltrable(2) };
// Reading the byte as 0 turns timecode off and clears the control value. The answers to command 40
// are still stored, so a missing 39 doesn't take the rate and position with it.
const RxSettings withoutCommand39 { WirelessDevice::buttonMarker, false, VesperRx::fps2997Drop, true, 123456, 0, true,
                                    HighPassFiltrable(2) };

INSTANTIATE_TEST_SUITE_P(Answers, VesperSyncTest,
                         ::testing::Values(MissingAnswer { "all answered on 88", P::vesperRx, 99, unitSettings },
                                           MissingAnswer { "all answered on 97", P::airlet3Rx, 99, unitSettings },
                                           MissingAnswer { "no command 40 on 88", P::vesperRx, 40, std::nullopt },
                                           MissingAnswer { "no command 39 on 88", P::vesperRx, 39, std::nullopt },
                                           MissingAnswer { "no command 40 on 97", P::airlet3Rx, 40, withoutCommand40 },
                                           MissingAnswer { "no command 39 on 97", P::airlet3Rx, 39, withoutCommand39 },
                                           MissingAnswer { "no command 10 on 97", P::airlet3Rx, 10, std::nullopt },
                                           MissingAnswer { "no command 19 on 88", P::vesperRx, 19, std::nullopt },
                                           MissingAnswer { "no command 36 on 97", P::airlet3Rx, 36, std::nullopt },
                                           MissingAnswer { "no command 37 on 88", P::vesperRx, 37, std::nullopt }),
                         [](const auto& info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, so "no command 40 on 88" becomes no_command_40_on_88. The
                             // names also have to differ from one another.
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !std::isalnum(unsigned(ch)); }, '_');
                             return name;
                         });

TEST_F(VesperTest, AHeldSplitOutputSwitchesSafetyOffAndSetsOutputModeAndHeadphoneGain)
{
    // The gain read of the synchronisation's poll is posted, so the mode in
    // force then is the program's.
    struct Case
    {
        const char* name;
        std::uint8_t safety;
        WirelessDevice::OutputGainMode gainMode;
        Frames writes;
    };
    // The split is claimed with command 20 first. Safety is then switched off if it was read as
    // on, the output mode is set to 0, and the gain follows if it isn't the headphone gain yet. {
    // 5, 0, 3, 7 } carries that gain mode with the headphone level 7.
    const Case cases[] = {
        { "safety on, coarse gain",
          1,
          WirelessDevice::gainCoarse,
          { { 20, 0, 1 }, { 7, 0, 0 }, { 6, 0, 0 }, { 5, 0, 3, 7 } } },
        { "safety off, headset gain", 0, WirelessDevice::gainHeadset, { { 20, 0, 1 }, { 6, 0, 0 }, { 5, 0, 3, 7 } } },
        { "already at the headphone gain",
          1,
          WirelessDevice::gainHeadphone,
          { { 20, 0, 1 }, { 7, 0, 0 }, { 6, 0, 0 } } },
    };
    plugReceiver();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit->setByte(7, c.safety);
        unit->setByte(6, 1);
        rx = std::make_unique<VesperRx>(*table, true, false);
        // Gain mode and level are stored before aiming, so the synchronisation finds them in
        // force. makeRx would aim at once and leave no room for this.
        asFromDevice(*rx, [&] {
            rx->outputGainMode.set(c.gainMode);
            rx->headphoneLevel.set(7);
        });
        backend.clearOutputLog();
        rx->target.set(id);
        // The gain depends on posted work, so the frames can be compared only after the pump has
        // run.
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
        auto& r = *rx;
        EXPECT_EQ(writesSent(), c.writes);
        EXPECT_EQ(r.safetyChannel.get(), 0);
        EXPECT_EQ(r.outputGainMode.get(), WirelessDevice::gainHeadphone);
        EXPECT_EQ(unit->byte(6), 0);
        rx.reset(); // lets the split go: [20, 0, 0]
        // Set directly, so the next case starts with the split released whether or not that last
        // write has arrived.
        unit->setByte(20, 0);
    }
}

// --- receiver: tick -------------------------------------------------------------------

TEST_F(VesperTest, ATickReadsTheReceiverBaseThenSafetyPairingBacklightLevelmateAndChargeCase)
{
    // The base part is common to receivers and the own part is what this device adds. Own reads
    // start only when the base allows it and stop at the first that fails.
    const Frames base { read(0), read(1), read(5), read(6), read(11), read(15), read(12), read(16) };
    const Frames own { read(7), read(24), read(25), read(4), read(21), read(32) };
    struct Case
    {
        const char* name;
        std::optional<std::uint8_t> failing;
        // Counts the failing read too, since it was sent: when pairing 1 fails, commands 7 and 24
        // were asked, which makes 2.
        std::size_t ownReads; // of own, in order
    };
    // A failed output mode gives 0 own reads, yet the base still runs to its end. Without a known
    // output mode the safety channel would not give a routing.
    const Case cases[] = {
        { "all answered", std::nullopt, 6 }, { "safety fails", 7, 1 },    { "pairing 1 fails", 24, 2 },
        { "pairing 2 fails", 25, 3 },        { "backlight fails", 4, 4 }, { "Levelmate fails", 21, 5 },
        { "the output mode fails", 6, 0 },
    };
    plugReceiver();
    auto& r = makeRx();
    r.pollingActive.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.failing)
            unit->addFault(Fault::negative().onlyFor(*c.failing)); // at once: no tick falls due meanwhile
        backend.clearOutputLog();
        tick();
        Frames expected = base;
        // The expected list is the whole base followed by as many own reads as the case allows, in
        // their fixed order.
        expected.insert(expected.end(), own.begin(), own.begin() + long(c.ownReads));
        EXPECT_EQ(readsSent(), expected);
    }
}

TEST_F(VesperTest, ATickStoresThePolledSettingsAndTheirRouting)
{
    plugReceiver();
    auto& r = makeRx();
    r.pollingActive.set(true);
    // Changed after the synchronisation, so the values checked below can have come only from the
    // tick.
    unit->setByte(7, 1);
    unit->setByte(24, 1);
    unit->setByte(25, 2);
    unit->setByte(4, 3);
    // The first byte is the mode, where 0 is automatic, and the second is the manual level.
    unit->setEntry(21, { 0, 11 });
    tick();
    EXPECT_EQ(r.safetyChannel.get(), 1);
    EXPECT_EQ(r.routing.get(), VesperRx::routingSafety);
    EXPECT_EQ(r.pairingState1.get(), WirelessDevice::pairing);
    EXPECT_EQ(r.pairingState2.get(), WirelessDevice::paired);
    EXPECT_EQ(r.backlight.get(), 3);
    EXPECT_EQ(r.levelmateMode.get(), WirelessDevice::levelmateAuto);
    EXPECT_EQ(r.manualLevel.get(), 11);
    EXPECT_EQ(writesSent(), Frames {});

    // With safety off again the routing falls back to the output mode, so 1 gives merged. This
    // checks that a polled safety routing doesn't stick.
    unit->setByte(7, 0);
    unit->setByte(6, 1);
    tick();
    EXPECT_EQ(r.routing.get(), VesperRx::routingMerged);
}

TEST_F(VesperTest, AReceiverInItsChargingCaseCountsBothTransmittersAbsent)
{
    plugReceiver();
    // The first byte says that the unit is in a case. The id follows with its lowest byte first,
    // so 78 56 34 12 reads as 12345678.
    unit->setEntry(32, { 1, 0x78, 0x56, 0x34, 0x12 });
    auto& r = makeRx();
    EXPECT_TRUE(r.inChargeCase.get()) << "read by the synchronisation's poll";
    EXPECT_TRUE(r.receiverInCase.get());
    EXPECT_EQ(r.chargeCaseId.get(), juce::String("12345678"));
    r.pollingActive.set(true);
    tick();
    for (auto& transmitter : r.throughTransmitters)
        EXPECT_FALSE(transmitter->presenceReset.get());

    unit->setEntry(32, { 0 });
    tick();
    EXPECT_FALSE(r.receiverInCase.get());
    // The charging case is read last in a tick, after the transmitters have been handled. The
    // first tick therefore learns that the receiver has left, and just this second one counts the
    // transmitters as present again.
    tick();
    for (auto& transmitter : r.throughTransmitters)
        EXPECT_TRUE(transmitter->presenceReset.get());
}

TEST_F(VesperTest, NeitherModelEverUsesShortReports)
{
    plugReceiver();
    auto& r = makeRx();
    // The firmware version is what the decision could depend on. Low, high and in-between values
    // all have to give false for these two devices.
    for (const std::uint32_t version : { 0u, 0x020302u, 0x010101u, 0xFFFFFFu })
        EXPECT_FALSE(r.UsesShortReports(version));
    EXPECT_EQ(r.reportLength(), 36);
    rx.reset();
    plugTransmitter();
    auto& t = makeTx();
    for (const std::uint32_t version : { 0u, 0x020302u, 0x010101u, 0xFFFFFFu })
        EXPECT_FALSE(t.UsesShortReports(version));
    EXPECT_EQ(t.reportLength(), 36);
}

// --- receiver: bad replies ----------------------------------------------------------

TEST_F(VesperTest, ABadReplyInTheSynchronisationKeepsTheValuesUntilTheNextOne)
{
    // The three commands fail at different places: 19 after the marker flag was read, 40 later on,
    // and 39 at the end. In each case the values read before it must not be stored.
    for (const std::uint8_t command : { std::uint8_t(19), std::uint8_t(40), std::uint8_t(39) })
        for (const auto& bad : badReplies(command))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(command));
            plugReceiver();
            holdUnitSettings();
            unit->addFault(bad.fault);
            auto& r = makeRx();
            EXPECT_EQ(settingsOf(r), defaults);
            letLateRepliesPass(r);
            // An unplugged unit has to come back first, which also aims the device again.
            // Otherwise the id is unchanged, and setAlways is needed to start a synchronisation
            // that a plain set would skip.
            if (bad.unplugs)
                bringBack(r);
            else
                r.target.setAlways(id);
            EXPECT_EQ(settingsOf(r), unitSettings) << "each read pairs with its own reply";
            unplugAll();
        }
}

TEST_F(VesperTest, ABadReplyInATickKeepsThePolledValuesUntilTheNextTick)
{
    // First, middle and last of the polled settings that are checked here, so each run shows which
    // values were stored before the failure and which were kept.
    for (const std::uint8_t command : { std::uint8_t(7), std::uint8_t(25), std::uint8_t(21) })
        for (const auto& bad : badReplies(command))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(command));
            plugReceiver();
            // Read by the synchronisation, so Levelmate starts as off with level 9. These differ
            // from the { 1, 5 } set below, which makes a kept value visible.
            unit->setEntry(21, { 2, 9 });
            auto& r = makeRx();
            r.pollingActive.set(true);
            unit->setByte(7, 1);
            unit->setByte(25, 1);
            unit->setEntry(21, { 1, 5 });
            unit->addFault(bad.fault);
            tick();
            // Unlike the settings of a synchronisation, polled values are stored one by one. With
            // command 25 failing, safety is already 1 while pairing state 2 and Levelmate stay as
            // they were.
            EXPECT_EQ(r.safetyChannel.get(), command == 7 ? 0 : 1) << "read before the bad reply";
            EXPECT_EQ(r.pairingState2.get(), command == 21 ? WirelessDevice::pairing : WirelessDevice::notPaired);
            EXPECT_EQ(r.levelmateMode.get(), WirelessDevice::levelmateOff);
            EXPECT_EQ(r.manualLevel.get(), 9);
            recoverFrom(bad, r);
            tick();
            EXPECT_EQ(r.safetyChannel.get(), 1);
            EXPECT_EQ(r.routing.get(), VesperRx::routingSafety);
            EXPECT_EQ(r.pairingState2.get(), WirelessDevice::pairing);
            EXPECT_EQ(r.levelmateMode.get(), WirelessDevice::levelmateDynamic);
            EXPECT_EQ(r.manualLevel.get(), 5);
            unplugAll();
        }
}

TEST_F(VesperTest, ABadReplyToASafetyWriteShowsTheUnitsValueAfterTheDroppedRead)
{
    for (const auto& bad : badReplies(7))
    {
        SCOPED_TRACE(bad.name);
        plugReceiver();
        auto& r = makeRx();
        r.pollingActive.set(true);
        unit->addFault(bad.fault);
        // Writes the safety channel first, so the fault meets the reply to command 7.
        r.routing.set(VesperRx::routingSafety);
        EXPECT_EQ(r.routing.get(), VesperRx::routingSafety) << "the program's value is kept";
        recoverFrom(bad, r);
        // The unit kept safety off (a reply cut short still took the write).
        unit->setByte(7, 0);
        unit->setByte(6, 1);
        tick(); // read before the write could have landed: dropped
        tick();
        // The first tick's answer is ignored, since it could be older than the write. The second
        // one counts, and with output mode 1 and safety off it gives merged.
        EXPECT_EQ(r.safetyChannel.get(), 0);
        EXPECT_EQ(r.routing.get(), VesperRx::routingMerged);
        unplugAll();
    }
}

TEST_F(VesperTest, DestroyedWithStoresPendingTouchesNothing)
{
    plugReceiver();
    auto& r = makeRx();
    int stored = 0;
    // Both signals are connected after the synchronisation, so the counter sees just what the tick
    // would store.
    r.safetyChannel.changed.connect([&](unsigned char) { ++stored; });
    r.levelmateMode.changed.connect([&](WirelessDevice::LevelmateMode) { ++stored; });
    unit->setByte(7, 1);
    unit->setEntry(21, { 1, 1 });
    r.pollingActive.set(true);
    // Makes the poll fall due without pumping, so its stores are still waiting when the device is
    // destroyed on the next line. They are then delivered and have to find that their device is
    // gone.
    clock.advance(500);
    rx.reset();
    EXPECT_TRUE(pumpPosted());
    EXPECT_EQ(stored, 0);
}

// --- transmitter -------------------------------------------------------------------------

TEST_F(VesperTest, TransmitterButtonModeWritesTheMarkerFlagThenTheUnmutedFlag)
{
    plugTransmitter();
    // On the transmitter command 4 is the unmuted flag, where the receiver has its backlight. It
    // is 0 for mute alone, so mode 3 sends the same as mode 0.
    const std::vector<Frames> writesByMode {
        { { 10, 0, 0 }, { 4, 0, 1 } }, // mode 0
        { { 10, 0, 1 }, { 4, 0, 1 } }, // mode 1
        { { 10, 0, 0 }, { 4, 0, 0 } }, // mode 2
        { { 10, 0, 0 }, { 4, 0, 1 } }, // mode 3
    };
    expectButtonModeWrites(makeTx(), writesByMode);
}

TEST_F(VesperTest, TransmitterSettingsWriteTheirCommandsAndNotWhileStored)
{
    plugTransmitter();
    auto& t = makeTx();
    backend.clearOutputLog();
    t.highPassFilter.set(HighPassFiltrable(1));
    t.timeoutEnabled.set(true);
    t.timeoutEnabled.set(false);
    // This one setting sends two flags, command 13 as 1 and command 19 as 0, which explains five
    // frames for four changes.
    t.recordingMode.set(WirelessTxDevice::recordingAlways);
    EXPECT_EQ(takeSent(), (Frames { { 37, 0, 1 }, { 35, 0, 1 }, { 35, 0, 0 }, { 13, 0, 1 }, { 19, 0, 0 } }))
        << "the recording mode writes no backup flag";
    asFromDevice(t, [&] {
        t.buttonMode.set(WirelessDevice::buttonMute);
        t.highPassFilter.set(HighPassFiltrable(2));
        t.timeoutEnabled.set(true);
    });
    EXPECT_EQ(takeSent(), Frames {});
}

TEST_F(VesperTest, TransmitterSynchronisationReadsItsFeaturesThenItsOwnSettings)
{
    struct Case
    {
        std::uint8_t marker, unmuted, highPass, timeout;
        int mode;
        bool timeoutEnabled;
    };
    // The marker flag comes before mute: { 1, 0 } gives mode 1 although the unit is muted. A
    // marker of 2 doesn't count, so { 2, 0 } is mute and { 2, 1 } is none. The timeout is likewise
    // on only for exactly 1.
    const Case cases[] = {
        { 1, 0, 2, 1, 1, true }, { 0, 0, 1, 0, 2, false }, { 0, 1, 0, 2, 0, false },
        { 2, 0, 0, 1, 2, true }, { 2, 1, 0, 1, 0, true },
    };
    plugTransmitter();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.marker) + ", " + std::to_string(c.unmuted));
        unit->setByte(10, c.marker);
        unit->setByte(4, c.unmuted);
        unit->setByte(37, c.highPass);
        unit->setByte(35, c.timeout);
        unit->setByte(33, 1);
        unit->setByte(19, 1); // the button flag is read: button recording
        unit->setByte(12, 254);
        backend.clearOutputLog();
        auto& t = makeTx();
        EXPECT_EQ(int(t.buttonMode.get()), c.mode);
        EXPECT_EQ(int(t.highPassFilter.get()), c.highPass);
        EXPECT_EQ(t.timeoutEnabled.get(), c.timeoutEnabled);
        EXPECT_TRUE(t.dropoutEnabled.get());
        EXPECT_EQ(t.recordingMode.get(), WirelessTxDevice::recordingButton);
        EXPECT_EQ(t.ledsBrightness.get(), WirelessDevice::ledsMid);
        EXPECT_EQ(writesSent(), Frames {});
        const auto reads = readsSent();
        // The first six reads are the features and the last four the device's own settings.
        // Comparing the tail leaves the poll before them open.
        const Frames tail { read(21), read(12), read(13), read(5),  read(19),
                            read(33), read(10), read(4),  read(37), read(35) };
        ASSERT_GE(reads.size(), tail.size());
        EXPECT_EQ(Frames(reads.end() - long(tail.size()), reads.end()), tail);
    }
}

TEST_F(VesperTest, TransmitterSynchronisationStoresItsOwnSettingsOnlyWhenAllFourAnswer)
{
    // The four own settings, in the order they are read. For all but the first, earlier answers
    // have already arrived and still must not be stored.
    for (const std::uint8_t command : { std::uint8_t(10), std::uint8_t(4), std::uint8_t(37), std::uint8_t(35) })
        for (const auto& bad : badReplies(command))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(command));
            plugTransmitter();
            unit->setByte(10, 1);
            unit->setByte(37, 2);
            unit->setByte(35, 1);
            unit->addFault(bad.fault);
            backend.clearOutputLog();
            auto& t = makeTx();
            EXPECT_EQ(t.buttonMode.get(), WirelessDevice::buttonNone);
            EXPECT_EQ(int(t.highPassFilter.get()), 0);
            EXPECT_FALSE(t.timeoutEnabled.get());
            const auto reads = readsSent();
            // The failing command is the last one read, so the settings after it weren't asked
            // for.
            EXPECT_EQ(reads.back(), read(command)) << "stops at the first failure";
            letLateRepliesPass(t);
            if (bad.unplugs)
                bringBack(t);
            else
                t.target.setAlways(id);
            // Command 10 holds 1, which gives the marker mode whatever the unmuted flag says. That
            // is why command 4 isn't set in this test.
            EXPECT_EQ(t.buttonMode.get(), WirelessDevice::buttonMarker);
            EXPECT_EQ(int(t.highPassFilter.get()), 2);
            EXPECT_TRUE(t.timeoutEnabled.get());
            unplugAll();
        }
}

TEST_F(VesperTest, ATransmitterInItsChargingCaseSaysSoAfterTheCaseRead)
{
    plugTransmitter(P::airlet3Tx);
    // The id bytes come lowest first, so EF BE AD DE is shown as DEADBEEF in capital letters.
    unit->setEntry(32, { 1, 0xEF, 0xBE, 0xAD, 0xDE });
    auto& t = makeTx();
    EXPECT_TRUE(t.inChargeCase.get());
    EXPECT_EQ(t.chargeCaseId.get(), juce::String("DEADBEEF"));
    unit->setEntry(32, { 0 });
    t.pollingActive.set(true);
    tick();
    EXPECT_FALSE(t.inChargeCase.get());
    // Leaving the case clears the id too, so the id of an earlier case isn't shown for a unit that
    // is out of it.
    EXPECT_EQ(t.chargeCaseId.get(), juce::String());
}

TEST_F(VesperTest, ATransmitterTickReadsBatteryClockChargeCaseThenLevelmate)
{
    struct Case
    {
        const char* name;
        std::optional<std::uint8_t> failing;
        Frames reads;
    };
    // Battery and clock are the core reads, and one answer from either is enough to go on. A
    // failed charging case read ends the tick, so Levelmate isn't asked.
    const Case cases[] = {
        { "all answered", std::nullopt, { read(0), read(1), read(32), read(21) } },
        { "no battery, a clock", 0, { read(0), read(1), read(32), read(21) } },
        { "no charge case", 32, { read(0), read(1), read(32) } },
    };
    plugTransmitter();
    auto& t = makeTx();
    t.pollingActive.set(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.failing)
            unit->addFault(Fault::negative().onlyFor(*c.failing)); // at once: no tick falls due meanwhile
        backend.clearOutputLog();
        tick();
        EXPECT_EQ(readsSent(), c.reads);
    }
    // Both core reads failing end the tick.
    unit->addFault(Fault::negative().onlyFor(0));
    unit->addFault(Fault::negative().onlyFor(1));
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(readsSent(), (Frames { read(0), read(1) }));
}

TEST_F(VesperTest, ABadReplyInATransmitterTickKeepsLevelmateUntilTheNextTick)
{
    for (const auto& bad : badReplies(21))
    {
        SCOPED_TRACE(bad.name);
        plugTransmitter();
        unit->setEntry(21, { 1, 3 });
        auto& t = makeTx();
        t.pollingActive.set(true);
        // The synchronisation has already stored dynamic with level 3. The new entry differs in
        // both bytes, so a partial store would show in either check.
        unit->setEntry(21, { 0, 7 });
        unit->addFault(bad.fault);
        tick();
        EXPECT_EQ(t.levelmateMode.get(), WirelessDevice::levelmateDynamic);
        EXPECT_EQ(t.manualLevel.get(), 3);
        recoverFrom(bad, t);
        tick();
        EXPECT_EQ(t.levelmateMode.get(), WirelessDevice::levelmateAuto);
        EXPECT_EQ(t.manualLevel.get(), 7);
        unplugAll();
    }
}

// --- timecode text -----------------------------------------------------------------------

std::string timecodeText(int rate, std::uint32_t samples)
{
    // The text is filled through a reference. Turning it into a std::string lets the tests compare
    // it with literals and with words read from a file.
    juce::String text;
    formatTimecode(text, VesperRx::FrameRate(rate), samples);
    return text.toStdString();
}

TEST(VesperTimecode, PositionsAtEachRateGiveTheirText)
{
    struct Case
    {
        int rate;
        std::uint32_t samples;
        const char* text;
    };
    // Whole frames are counted, rounded down. At 29.97 a frame is 1601.6 samples, so 2882880
    // samples are frame 1800. The drop rate skips the numbers 00 and 01 at that minute, which
    // gives 00:01:00;02. After ten minutes, 17982 frames, nothing is skipped and the text is
    // 00:10:00;00. The semicolon marks the drop rate.
    const Case cases[] = {
        { 2, 48000, "00:00:01:00" },
        { 3, 2880000, "00:00:59;28" },
        { 3, 2882880, "00:01:00;02" },
        { 3, 28800000, "00:10:00;00" },
        { 4, 28800000, "00:09:59:12" },
        { 5, 28800000, "00:10:00:00" },
        { 1, 0, "00:00:00:00" },
        { 3, 0, "00:00:00;00" },
        { 1, 1999, "00:00:00:00" },
        { 1, 2000, "00:00:00:01" },
        { 0, 2002, "00:00:00:01" },
        { 0, 2001, "00:00:00:00" },
        { 2, 48000 * 3600, "01:00:00:00" },
        { 5, 48000 * 3600 - 1, "00:59:59:29" },
        { 3, 2880000 + 1601, "00:00:59;29" }, // the last frame before the drop
        // Rates without a code count 30 frames per second, with colons.
        { 6, 28800000, "00:10:00:00" },
        { 6, 2882880, "00:01:00:01" },
        { 255, 48000, "00:00:01:00" },
        { -1, 1600, "00:00:00:01" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(timecodeText(c.rate, c.samples), c.text) << "rate " << c.rate << ", " << c.samples << " samples";
}

TEST(VesperTimecode, TheLastPositionWrapsPastTheDayAtEveryRate)
{
    // 2^32 - 1 samples are 24 h 51 min 18.5 s: the hours wrap to 0.
    struct Case
    {
        int rate;
        const char* text;
    };
    // At rate 0 a frame is 2002 samples, so the last position is frame 2145338. Divided by 24 that
    // is 89389 seconds and 2 frames, or 24:49:49:02, shown with hour 00. The rates running at
    // exact speed reach 51:18 instead.
    const Case cases[] = {
        { 0, "00:49:49:02" }, { 1, "00:51:18:11" }, { 2, "00:51:18:12" }, { 3, "00:51:18;16" },
        { 4, "00:49:49:02" }, { 5, "00:51:18:14" }, { 6, "00:51:18:14" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(timecodeText(c.rate, 0xFFFFFFFFu), c.text) << "rate " << c.rate;
}

TEST(VesperTimecode, EveryReferencePositionGivesLibavutilsText)
{
#ifndef TIMECODE_REFERENCE_CASES
    // The reference file exists only if the build found the library. The test is then reported as
    // skipped, which is neither a failure nor a silent pass.
    GTEST_SKIP() << "libavutil was not found when the build was configured";
#else
    std::ifstream in(TIMECODE_REFERENCE_CASES);
    ASSERT_TRUE(in) << "cannot open " << TIMECODE_REFERENCE_CASES;
    std::size_t cases = 0, failures = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        int rate = 0;
        // Read in 64 bits and narrowed to the 32-bit position when the text is made.
        std::uint64_t samples = 0;
        std::string expected;
        // Each line holds the rate, the sample position and the expected text, separated by
        // spaces. cases has not counted this line yet, hence the + 1 in the message.
        ASSERT_TRUE(words >> rate >> samples >> expected) << "line " << cases + 1 << ": " << line;
        ++cases;
        const auto text = timecodeText(rate, std::uint32_t(samples));
        // All mismatches are counted, but just the first 20 are printed, so an error across a
        // whole rate doesn't flood the output.
        if (text != expected && ++failures <= 20)
            ADD_FAILURE() << "rate " << rate << ", " << samples << " samples: " << text << ", expected " << expected;
    }
    EXPECT_EQ(failures, 0u);
    // An empty or shortened file would pass the check above with no failures. Six rates of 100,000
    // positions each give the 600,000 lines required.
    EXPECT_GE(cases, 600'000u) << "10^5 positions per rate";
#endif
}

} // namespace
