// The wireless feature parts against a simulated unit: what each write slot
// sends, how each read is stored, the one read dropped after a write, the
// recording and button flags and their link, the smallest system's pairing
// request and the charging case's ten reads; bad replies store nothing.
#include "devices/wireless/WirelessDevices.h"
#include "devices/wireless/WirelessFeatures.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "tests/devices/RecordCopy.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;
using Frames = std::vector<Frame>;
using Fault = hidsim::RequestReplyModel::Fault;
using Rec = WirelessTxDeviceTypes;
namespace P = ProductIds;

// The smallest object a part needs: a wireless device that does nothing by
// itself when targeted (manual synchronisation, polling off).
class Bench : public WirelessDevice
{
public:
    explicit Bench(HidDevices& devices) : WirelessDevice(devices, Manual) {}
    // Traffic is stopped in this destructor, before the base part of the object is torn down. A
    // part built on a bench takes it by reference, so the part has to be gone before this runs.
    ~Bench() override { stopTraffic(); }
};

// Sets a property with the device's guard up, so no write slot runs.
template <typename Property, typename Value>
void setQuietly(WirelessDevice& device, Property& property, Value value)
{
    // The guard must cover just the set call, because the change slots run inside it. It ends at
    // false whatever it was before, so a caller that holds the guard up itself must not call this
    // in between.
    device.updatingFromDevice = true;
    property.set(value);
    device.updatingFromDevice = false;
}

// A unit that answers the smallest system's 'M' request at once.
class PairingReplyUnit : public hidsim::WirelessUnit
{
protected:
    // Report id, non-empty request and first byte must all match. The empty check comes before
    // request[0] is read. Anything else is passed on, so the unit otherwise behaves like its base
    // class.
    Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override
    {
        return reportId == updateReport && !request.empty() && request[0] == 'M' ? Claim::answer : Claim::pass;
    }
    // The reply carries no payload of its own. That is enough to end the program's wait, as the
    // test with 20 ms latency shows.
    std::vector<std::uint8_t> claimed(std::uint8_t, const std::vector<std::uint8_t>&) override { return {}; }
};

// Fixture for the parts: attach() plugs a simulated unit and aims a new bench at it, the test
// builds parts on that bench, and sent() or takeSent() show what reached the unit. A test that
// attaches in a loop keeps its parts inside the loop body or resets them by hand, because the next
// attach() destroys the bench they refer to.
class WirelessFeatureTest : public wireless_test::WirelessBench
{
protected:
    // A fresh unit (a transmitter unless told) and the bench aimed at it.
    Bench& attach(std::shared_ptr<hidsim::WirelessUnit> model = std::make_shared<hidsim::WirelessUnit>(),
                  std::uint16_t productId = P::airlet2Tx)
    {
        // The old bench goes first, while its unit is still held here, and only then is the unit
        // pointer replaced.
        bench.reset();
        unit = std::move(model);
        // The counter gives every plugged unit its own name, WL-1, WL-2 and so on, so a test that
        // attaches many times does not reuse one.
        const int id = plugModel(productId, unit, "WL-" + std::to_string(++plugged));
        bench = std::make_unique<Bench>(*table);
        bench->target.set(id);
        // Cleared last, so nothing sent while the unit was being targeted counts in the frames a
        // test compares.
        backend.clearOutputLog();
        return *bench;
    }

    // The report-9 payloads written since the log was cleared, each cut to
    // width bytes; everything past width must be zero.
    Frames sent(std::size_t width = 3) const
    {
        // Frames come out in the order they were written, so comparing the whole list checks order
        // and number as well as content. A read shows as { command, 1, index } and a direct write
        // as { command, 0, value }; a write forwarded through a receiver is { index, command,
        // value }.
        Frames out;
        for (const auto& r : backend.outputLog())
        {
            // Other report ids are skipped, so the 'M' pairing request on report 1 does not show
            // up here. Tests that must see it use reportsSent() or the log itself.
            if (r.reportId != hidsim::WirelessUnit::parameterReport)
                continue;
            EXPECT_EQ(r.bytes.size(), hidsim::WirelessUnit::longPayload);
            // The smaller of the two lengths keeps the end iterator inside a payload that is
            // shorter than width. The size check above reports that case but lets the test run on.
            const auto end = r.bytes.begin() + std::min(width, r.bytes.size());
            EXPECT_TRUE(std::all_of(end, r.bytes.end(), [](std::uint8_t b) { return b == 0; }))
                << "payload past byte " << width - 1 << " is zero";
            out.emplace_back(r.bytes.begin(), end);
        }
        return out;
    }

    // Empties the log as well as returning it, so the next comparison in a test starts from
    // nothing. sent() leaves the log alone and suits the last check of a step.
    Frames takeSent(std::size_t width = 3) { return taken(sent(width)); }

    // Counts reports of every id, unlike sent(), so a zero here means nothing at all went to the
    // unit.
    std::size_t reportsSent() const { return backend.outputLog().size(); }

    // Shared with the plugged model, so a test can change the unit's stored values or add faults
    // while it is connected.
    std::shared_ptr<hidsim::WirelessUnit> unit;
    std::unique_ptr<Bench> bench;
    int plugged = 0;
};

// --- Levelmate ---

TEST_F(WirelessFeatureTest, LevelmateWritesTheModeByteAndAByteOfTwoToThirtyTwoSetsTheManualLevel)
{
    struct Case
    {
        int mode;
        std::uint8_t expectedLevel; // 20: left alone
    };
    // The level is the mode byte less two for 2 to 32: 5 gives 3, 2 gives 0 and 32 gives 30. The
    // neighbours 1 and 33, and also 0 and 200, leave the level at 20.
    const Case cases[] = {
        { 5, 3 }, { 1, 20 }, { 2, 0 }, { 32, 30 }, { 33, 20 }, { 0, 20 }, { 200, 20 },
    };
    Bench& device = attach();
    WirelessLevelmate levelmate(device, 21);
    for (const auto& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        // Put back to 20 for each case. Without it the 3 left by mode 5 would still be there when
        // mode 1 is expected to leave the level alone.
        levelmate.manualLevel.set(20);
        EXPECT_TRUE(sent().empty()) << "the manual level has no write of its own";

        // The cast lets through bytes without a name of their own, such as 5 or 200. They go out
        // unchanged as the third byte of the frame.
        levelmate.levelmateMode.set(static_cast<WirelessDevice::LevelmateMode>(c.mode));
        EXPECT_EQ(takeSent(), (Frames { { 21, 0, static_cast<std::uint8_t>(c.mode) } }));
        EXPECT_EQ(levelmate.manualLevel.get(), c.expectedLevel);
        EXPECT_TRUE(levelmate.readFence.dropsNextRead());
    }
}

TEST_F(WirelessFeatureTest, LevelmateReadStoresModeAndLevelAtOnceOrOnTheMessageThreadWithoutWritingBack)
{
    Bench& device = attach();
    WirelessLevelmate levelmate(device, 22);
    // The first data byte is the mode and the second the level. Here the level comes from the unit
    // and not from the mode: mode 1 arrives with level 9, although writing mode 1 would leave the
    // level as it was.
    unit->setEntry(22, { 1, 9 });

    ASSERT_TRUE(levelmate.Poll(true));
    EXPECT_EQ(levelmate.levelmateMode.get(), WirelessDevice::levelmateDynamic);
    EXPECT_EQ(levelmate.manualLevel.get(), 9);

    unit->setEntry(22, { 40, 17 }); // a mode the program has no name for
    // With false the reply is received now, but the store is posted. The property keeps its old
    // value until pumpPosted() has run the message queue.
    ASSERT_TRUE(levelmate.Poll(false));
    EXPECT_EQ(levelmate.levelmateMode.get(), WirelessDevice::levelmateDynamic) << "stored only on the message thread";
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(static_cast<int>(levelmate.levelmateMode.get()), 40);
    EXPECT_EQ(levelmate.manualLevel.get(), 17);

    // Two polls give two read frames. A write back of either stored mode would add a frame with 0
    // as its second byte.
    EXPECT_EQ(sent(), (Frames { { 22, 1, 0 }, { 22, 1, 0 } })) << "reads only";
}

// --- the read dropped after a write ---

TEST_F(WirelessFeatureTest, APostedReadRightAfterAWriteIsDroppedOnceThenTheUnitsValueIsStored)
{
    struct Case
    {
        const char* name;
        std::function<void(Bench&)> make;
        std::function<void()> write;        // the program's change
        std::function<void()> unitChanges;  // the unit's own value differs afterwards
        std::function<bool()> poll;         // Poll(false)
        std::function<bool()> holdsWritten; // the property shows the program's change
        std::function<bool()> holdsUnits;   // the property shows the unit's value
    };
    // The parts live outside the table because its lambdas capture these pointers by reference. In
    // any one round just one of them is filled.
    std::unique_ptr<WirelessLevelmate> levelmate;
    std::unique_ptr<WirelessPairing> pairing;
    std::unique_ptr<WirelessBackLight> backlight;
    std::unique_ptr<WirelessSafetyChannel> safety;
    const Case cases[] = {
        { "Levelmate", [&](Bench& d) { levelmate = std::make_unique<WirelessLevelmate>(d, 21); },
          [&] { levelmate->levelmateMode.set(WirelessDevice::levelmateAuto); },
          [&] {
              unit->setEntry(21, { 1, 4 });
          },
          [&] { return levelmate->Poll(false); },
          [&] { return levelmate->levelmateMode.get() == WirelessDevice::levelmateAuto; },
          [&] { return levelmate->levelmateMode.get() == WirelessDevice::levelmateDynamic; } },
        { "pairing", [&](Bench& d) { pairing = std::make_unique<WirelessPairing>(d); },
          [&] { pairing->pairingState1.set(WirelessDevice::pairing); }, [&] { unit->setByte(24, 2); },
          [&] { return pairing->Poll(false); }, [&] { return pairing->pairingState1.get() == WirelessDevice::pairing; },
          [&] { return pairing->pairingState1.get() == WirelessDevice::paired; } },
        { "pairing state 2, which sends nothing", [&](Bench& d) { pairing = std::make_unique<WirelessPairing>(d); },
          [&] { pairing->pairingState2.set(WirelessDevice::paired); }, [&] { unit->setByte(25, 1); },
          [&] { return pairing->Poll(false); }, [&] { return pairing->pairingState2.get() == WirelessDevice::paired; },
          [&] { return pairing->pairingState2.get() == WirelessDevice::pairing; } },
        { "backlight", [&](Bench& d) { backlight = std::make_unique<WirelessBackLight>(d); },
          [&] { backlight->backlight.set(1); }, [&] { unit->setByte(4, 0); }, [&] { return backlight->Poll(false); },
          [&] { return backlight->backlight.get() == 1; }, [&] { return backlight->backlight.get() == 0; } },
        { "safety channel", [&](Bench& d) { safety = std::make_unique<WirelessSafetyChannel>(d); },
          [&] { safety->safetyChannel.set(1); }, [&] { unit->setByte(7, 0); }, [&] { return safety->Poll(false); },
          [&] { return safety->safetyChannel.get() == 1; }, [&] { return safety->safetyChannel.get() == 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each part holds a reference to the bench that attach() is about to destroy. In the first
        // round all four are still empty and the resets do nothing.
        levelmate.reset(), pairing.reset(), backlight.reset(), safety.reset(); // before their bench goes
        Bench& device = attach();
        c.make(device);
        c.write();
        // This comes after the write, since the write has already put the program's value into the
        // unit. Setting the unit directly gives it a different value, so the two sides can be told
        // apart.
        c.unitChanges();

        // The dropped read still reports success: the exchange with the unit worked, and just the
        // store is left out.
        ASSERT_TRUE(c.poll());
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_TRUE(c.holdsWritten()) << "the read after the write is dropped";

        // The fence was used up by the first poll, so this one brings in the unit's value. For
        // Levelmate that is mode 1, dynamic, in place of the auto set by the program.
        ASSERT_TRUE(c.poll());
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_TRUE(c.holdsUnits()) << "only once";
        // The unit is new in each round, so this list holds the writes of this round alone. Four
        // cases make one write and pairing state 2 makes none; a stored value that was sent back
        // would push the count over the limit.
        const auto writes = unit->parameterWrites();
        EXPECT_LE(writes.size(), 1u) << "the stored value is not written back";
    }
}

// --- LED brightness ---

TEST_F(WirelessFeatureTest, LedBrightnessInThePlainFormGoesOutAndComesBackAsItIs)
{
    struct Case
    {
        const char* name;
        unsigned char command, index;
        bool forwarded;
        Frame write, read;
    };
    // The own LEDs use { 12, 0, value } and { 12, 1, 0 }. Through a receiver the index 13 or 14
    // leads the write, as in { 14, 26, 77 }, but comes last in the read, as in { 26, 1, 14 }.
    const Case cases[] = {
        { "own LEDs", 12, 0, false, { 12, 0, 77 }, { 12, 1, 0 } },
        { "through-transmitter 1", 26, 14, true, { 14, 26, 77 }, { 26, 1, 14 } },
        { "through-transmitter 0", 26, 13, true, { 13, 26, 77 }, { 26, 1, 13 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bench& device = attach();
        WirelessLEDsBrightness leds(device, c.command, c.index, c.forwarded);
        leds.ledsBrightness.set(static_cast<WirelessDevice::LEDsBrightnessType>(77));
        EXPECT_EQ(takeSent(), Frames { c.write });
        EXPECT_TRUE(leds.readFence.dropsNextRead());

        // The third argument is the index the read will carry, so the value is placed where that
        // very read looks: 0 for the own LEDs, 13 or 14 for a transmitter.
        unit->setByte(c.read[0], 254, c.read[2]);
        // The fence is still up from the write above, yet this read is stored. Poll() without an
        // argument stores at once, and the fence does not hold that back.
        ASSERT_TRUE(leds.Poll());
        EXPECT_EQ(leds.ledsBrightness.get(), WirelessDevice::ledsMid);
        unit->setByte(c.read[0], 5, c.read[2]);
        ASSERT_TRUE(leds.Poll());
        EXPECT_EQ(static_cast<int>(leds.ledsBrightness.get()), 5);
        EXPECT_EQ(sent(), (Frames { c.read, c.read })) << "reads only";
        // The read raises the guard to keep its own store from being written out. If it stayed up,
        // later changes by the program would silently not be sent.
        EXPECT_FALSE(device.updatingFromDevice);
    }
}

TEST_F(WirelessFeatureTest, LedBrightnessInTheCommand61FormWritesTheUnitAndTheCodeOfTheValue)
{
    struct Code
    {
        int value;
        std::uint8_t code;
    };
    // Three values have a code of their own: 254 gives 1, 1 gives 2 and 2 gives 3. Everything
    // else, with or without a name, falls to code 0.
    const Code codes[] = { { 254, 1 }, { 255, 0 }, { 0, 0 }, { 1, 2 }, { 2, 3 }, { 223, 0 }, { 77, 0 }, { 3, 0 } };
    struct Unit
    {
        const char* name;
        unsigned char command, index;
        bool forwarded;
        std::uint8_t unitByte;
    };
    // In this form the unit is a byte in the payload: 0 for the receiver itself, 1 for index 13
    // and 2 for index 14. The part's own command, 12 or 26, does not appear in the frame.
    const Unit units[] = {
        { "the receiver", 12, 0, false, 0 },
        { "through-transmitter 0", 26, 13, true, 1 },
        { "through-transmitter 1", 26, 14, true, 2 },
    };
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.name);
        Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::pipitRx);
        WirelessLEDsBrightness leds(device, u.command, u.index, u.forwarded);
        leds.usesLedCommand61 = true;
        for (const auto& c : codes)
        {
            SCOPED_TRACE("value " + std::to_string(c.value));
            // 100 is not among the tested values, so the set that follows is a real change in
            // every case. Doing it under the guard keeps it out of the log.
            setQuietly(device, leds.ledsBrightness, static_cast<WirelessDevice::LEDsBrightnessType>(100));
            leds.ledsBrightness.set(static_cast<WirelessDevice::LEDsBrightnessType>(c.value));
            // Four bytes are compared because the code sits in the fourth. With the usual width of
            // 3, sent() would report a code such as 1 as a stray byte past the end.
            EXPECT_EQ(takeSent(4), (Frames { { 61, 0, u.unitByte, c.code } }));
        }
    }
}

TEST_F(WirelessFeatureTest, LedBrightnessInTheCommand61FormReadsCommand61AndMapsItsCodes)
{
    struct Case
    {
        std::uint8_t code;
        int value;
    };
    // The reverse of the write table: 1 gives 254, 2 gives 1 and 3 gives 2. Code 0 and unknown
    // codes such as 4 or 255 give 223, so a value like 77 that was written as code 0 does not come
    // back as 77.
    const Case cases[] = { { 0, 223 }, { 1, 254 }, { 2, 1 }, { 3, 2 }, { 4, 223 }, { 255, 223 } };
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::pipitRx);
    // Built for through-transmitter 1 on purpose. The expected read is still { 61, 1, 0 }, with
    // neither command 26 nor index 14 in it.
    WirelessLEDsBrightness leds(device, 26, 14, true);
    leds.usesLedCommand61 = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // The marker shows that each read really stored something. Otherwise the 223 expected for
        // code 4 could simply be left over from an earlier case.
        setQuietly(device, leds.ledsBrightness, static_cast<WirelessDevice::LEDsBrightnessType>(100));
        unit->setByte(61, c.code);
        ASSERT_TRUE(leds.Poll());
        EXPECT_EQ(static_cast<int>(leds.ledsBrightness.get()), c.value);
        EXPECT_EQ(takeSent(), (Frames { { 61, 1, 0 } })) << "whatever the configuration, and no write back";
    }
}

// --- write-only settings and the write slots' guard ---

TEST_F(WirelessFeatureTest, WriteOnlySettingsSendTheirAddressedByte)
{
    struct Case
    {
        const char* name;
        // Each function builds its part, changes the property and lets the part go on return. The
        // frame is looked at afterwards, so it must have been sent inside the set call.
        std::function<void(Bench&)> change;
        Frame expected;
    };
    // Forwarded parts put the index first: lavalier gain with command 8 and index 14 gives { 14,
    // 8, 1 }. Values without a name, such as high pass 9 or pairing state 9, are sent as they are
    // and not limited.
    const Case cases[] = {
        { "lavalier gain",
          [](Bench& d) {
              WirelessLavGain p(d, 14, 0, false);
              p.lavGain.set(1);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 14, 0, 1 } },
        { "lavalier gain through transmitter 1",
          [](Bench& d) {
              WirelessLavGain p(d, 8, 14, true);
              p.lavGain.set(1);
          },
          { 14, 8, 1 } },
        { "lock-mute through transmitter 0",
          [](Bench& d) {
              WirelessSedgeLockMute p(d, 23, 13, true);
              p.lockMute.set(true);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 13, 23, 1 } },
        { "high pass",
          [](Bench& d) {
              WirelessHpf p(d, 44);
              p.highPassFilter.set(highPass150Hz);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 44, 0, 2 } },
        { "high pass outside the names",
          [](Bench& d) {
              WirelessHpf p(d, 43);
              p.highPassFilter.set(HighPassFiltrable(9));
          },
          { 43, 0, 9 } },
        { "time-out",
          [](Bench& d) {
              WirelessTimeoutEnabled p(d, 42);
              p.timeoutEnabled.set(true);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 42, 0, 1 } },
        { "drop-out",
          [](Bench& d) {
              WirelessDropoutEnabled p(d);
              p.dropoutEnabled.set(true);
          },
          { 33, 0, 1 } },
        { "backlight",
          [](Bench& d) {
              WirelessBackLight p(d);
              p.backlight.set(1);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 4, 0, 1 } },
        { "safety channel",
          [](Bench& d) {
              WirelessSafetyChannel p(d);
              p.safetyChannel.set(1);
              EXPECT_TRUE(p.readFence.dropsNextRead());
          },
          { 7, 0, 1 } },
        { "pairing, second slot",
          [](Bench& d) {
              WirelessPairing p(d);
              p.pairingState2.set(WirelessDevice::pairing);
          },
          { 25, 0, 1 } },
        { "pairing, first slot outside the names",
          [](Bench& d) {
              WirelessPairing p(d);
              p.pairingState1.set(WirelessDevice::PairingState(9));
          },
          { 24, 0, 9 } },
    };
    // One bench serves all the cases because no part outlives its own function call. takeSent()
    // empties the log between them.
    Bench& device = attach();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change(device);
        EXPECT_EQ(takeSent(), Frames { c.expected });
    }
}

// The guard belongs to the device and not to a part, so raising it once has to silence every part
// built on that device. Otherwise each value read from the unit would be sent straight back to it.
TEST_F(WirelessFeatureTest, NoWriteSlotSendsWhileTheDeviceStoresValuesFromTheUnit)
{
    Bench& device = attach();
    WirelessLevelmate levelmate(device, 21);
    WirelessLEDsBrightness leds(device, 12, 0, false);
    WirelessLEDsBrightness leds61(device, 12, 0, false);
    leds61.usesLedCommand61 = true;
    WirelessLavGain lavGain(device, 14, 0, false);
    WirelessRecMode rec(device, 5, 13, 15, 0, false);
    // With this on, a leaking recording slot would also send the backup flag.
    rec.writesBackupCommand = true;
    WirelessButtonMode button(device, 1, nullptr, 10, 4, 0, false);
    WirelessSedgeLockMute lockMute(device, 23, 13, true);
    WirelessHpf hpf(device, 43);
    WirelessTimeoutEnabled timeout(device, 41);
    WirelessDropoutEnabled dropout(device);
    WirelessPairing pairing(device);
    WirelessMicroPairing microPairing(device);
    WirelessBackLight backlight(device);
    WirelessSafetyChannel safety(device);

    device.updatingFromDevice = true;
    // Mode 5 would set the manual level to 3 if the slot ran. The level of 20 checked below shows
    // that this side effect is held back together with the write.
    levelmate.levelmateMode.set(static_cast<WirelessDevice::LevelmateMode>(5));
    leds.ledsBrightness.set(WirelessDevice::ledsMid);
    leds61.ledsBrightness.set(WirelessDevice::ledsMid);
    lavGain.lavGain.set(1);
    rec.recordingMode.set(Rec::recordingAlways);
    button.buttonMode.set(WirelessDevice::buttonMarker);
    lockMute.lockMute.set(true);
    hpf.highPassFilter.set(highPass75Hz);
    timeout.timeoutEnabled.set(true);
    dropout.dropoutEnabled.set(true);
    pairing.pairingState1.set(WirelessDevice::pairing);
    pairing.pairingState2.set(WirelessDevice::pairing);
    microPairing.pairingState1.set(WirelessDevice::pairing);
    microPairing.pairingState2.set(WirelessDevice::pairing);
    backlight.backlight.set(1);
    safety.safetyChannel.set(1);
    device.updatingFromDevice = false;

    // Counts every report id, so a pairing request on report 1 from the micro pairing part would
    // fail this as well.
    EXPECT_EQ(reportsSent(), 0u);
    EXPECT_EQ(levelmate.manualLevel.get(), 20) << "a stored mode is no write";
    // A fence raised by a stored value would make the next posted read of the unit vanish,
    // although the program had changed nothing.
    for (const ReadFence* fence : { &levelmate.readFence, &leds.readFence, &leds61.readFence, &lavGain.readFence,
                                    &rec.readFence, &button.readFence, &lockMute.readFence, &hpf.readFence,
                                    &timeout.readFence, &pairing.readFence, &backlight.readFence, &safety.readFence })
        EXPECT_FALSE(fence->dropsNextRead());
}

// --- recording mode ---

TEST_F(WirelessFeatureTest, RecordingModeWritesItsFlagsAndReadsBackTheMode)
{
    struct Case
    {
        int mode;
        bool backupCommand;
        Frames writes;
        int readBack;
    };
    // Command 13 carries the always flag, 5 the backup flag and 15 the button flag, sent in that
    // order. Mode 1 sets both always and backup, mode 2 backup alone, mode 3 button alone; 0 and
    // the unnamed 7 clear all three. Mode 2 without the backup command reads back as 0, because no
    // flag of the unit was set.
    const Case cases[] = {
        { 1, true, { { 13, 0, 1 }, { 5, 0, 1 }, { 15, 0, 0 } }, 1 },
        { 2, true, { { 13, 0, 0 }, { 5, 0, 1 }, { 15, 0, 0 } }, 2 },
        { 3, true, { { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 1 } }, 3 },
        { 0, true, { { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 0 } }, 0 },
        { 7, true, { { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 0 } }, 0 },
        { 1, false, { { 13, 0, 1 }, { 15, 0, 0 } }, 1 },
        { 2, false, { { 13, 0, 0 }, { 15, 0, 0 } }, 0 },
        { 3, false, { { 13, 0, 0 }, { 15, 0, 1 } }, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.backupCommand ? " with" : " without")
                     + " the backup command");
        Bench& device = attach();
        WirelessRecMode rec(device, 5, 13, 15, 0, false);
        rec.writesBackupCommand = c.backupCommand;
        // Needed for mode 3 to be read back: without it the button flag on command 15 is not asked
        // for.
        rec.readsThirdCommand = true;
        setQuietly(device, rec.recordingMode, static_cast<Rec::RecordingModeType>(100));

        rec.recordingMode.set(static_cast<Rec::RecordingModeType>(c.mode));
        EXPECT_EQ(takeSent(), c.writes);
        EXPECT_TRUE(rec.readFence.dropsNextRead());

        // The unit answers with the flags just written, so this is a round trip. The store happens
        // although the fence is up, because Poll() stores directly.
        ASSERT_TRUE(rec.Poll());
        EXPECT_EQ(static_cast<int>(rec.recordingMode.get()), c.readBack);
        EXPECT_EQ(sent(), (Frames { { 13, 1, 0 }, { 5, 1, 0 }, { 15, 1, 0 } })) << "reads only";
    }
}

TEST_F(WirelessFeatureTest, RecordingModeFlagsThroughTheReceiverAreForwarded)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::airlet2Rx);
    WirelessRecMode rec(device, 4, 27, 33, 14, true);
    rec.writesBackupCommand = true;
    // Backup clears always on 27, sets backup on 4 and clears button on 33. Index 14 leads each of
    // the three frames.
    rec.recordingMode.set(Rec::recordingBackup);
    EXPECT_EQ(takeSent(), (Frames { { 14, 27, 0 }, { 14, 4, 1 }, { 14, 33, 0 } }));
}

// The three flags are sent one after another, and each must be confirmed before the next goes out.
// A refusal, a missing answer and a failing write all end the sequence there, so command 15 is
// reached in none of these cases.
TEST_F(WirelessFeatureTest, AFailedRecordingFlagWriteEndsTheSequence)
{
    struct Case
    {
        const char* name;
        Fault fault;
        Frames writes;
    };
    // The frame that fails is expected in the list too, since the log also holds reports whose
    // write failed. With the fault on command 5 that gives two frames, not one.
    const Case cases[] = {
        { "always flag refused", Fault::negative().onlyFor(13), { { 13, 0, 1 } } },
        { "always flag not answered", Fault::drop().onlyFor(13), { { 13, 0, 1 } } },
        { "backup flag refused", Fault::negative().onlyFor(5), { { 13, 0, 1 }, { 5, 0, 1 } } },
        { "backup flag write failing", Fault::writeFailure().onlyFor(5), { { 13, 0, 1 }, { 5, 0, 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bench& device = attach();
        WirelessRecMode rec(device, 5, 13, 15, 0, false);
        rec.writesBackupCommand = true;
        unit->addFault(c.fault);
        rec.recordingMode.set(Rec::recordingAlways);
        EXPECT_EQ(sent(), c.writes);
    }
}

TEST_F(WirelessFeatureTest, RecordingModeReadGivesButtonThenAlwaysThenBackup)
{
    struct Case
    {
        std::uint8_t always, backup, button;
        bool readsButton;
        int mode;
    };
    // Button wins over always, and always over backup: flags 1, 1, 1 give 3 and 1, 1, 0 give 1. A
    // button flag of 5 counts as set. When the button flag is not read it has no influence, so 0,
    // 1, 1 gives 2.
    const Case cases[] = {
        { 0, 0, 0, true, 0 }, { 1, 0, 0, true, 1 }, { 0, 1, 0, true, 2 },  { 1, 1, 0, true, 1 },  { 0, 0, 1, true, 3 },
        { 1, 1, 1, true, 3 }, { 0, 0, 5, true, 3 }, { 0, 1, 1, false, 2 }, { 0, 0, 1, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("flags " + std::to_string(c.always) + std::to_string(c.backup) + std::to_string(c.button)
                     + (c.readsButton ? "" : ", button flag not read"));
        Bench& device = attach();
        WirelessRecMode rec(device, 5, 13, 19, 0, false);
        rec.readsThirdCommand = c.readsButton;
        // Makes the cases that expect mode 0 meaningful, since the property has to move from 100
        // to 0 by a store.
        setQuietly(device, rec.recordingMode, static_cast<Rec::RecordingModeType>(100));
        unit->setByte(13, c.always);
        unit->setByte(5, c.backup);
        unit->setByte(19, c.button);
        ASSERT_TRUE(rec.Poll());
        EXPECT_EQ(static_cast<int>(rec.recordingMode.get()), c.mode);
        Frames reads { { 13, 1, 0 }, { 5, 1, 0 } };
        if (c.readsButton)
            reads.push_back({ 19, 1, 0 });
        EXPECT_EQ(sent(), reads);
    }
}

// --- button mode ---

TEST_F(WirelessFeatureTest, ButtonModeWritesTheMarkerAndSecondFlagsOfEachVariant)
{
    struct Case
    {
        int variant;
        int mode;
        std::uint8_t marker, second;
    };
    // The marker flag is 1 for mode 1 alone. The second flag is 0 in a single case, mode 2 on
    // variant 1, and 1 otherwise; modes 3 and 9 give the same two flags as mode 0.
    const Case cases[] = {
        { 0, 0, 0, 1 }, { 0, 1, 1, 1 }, { 0, 2, 0, 1 }, { 0, 3, 0, 1 }, { 0, 9, 0, 1 },
        { 1, 0, 0, 1 }, { 1, 1, 1, 1 }, { 1, 2, 0, 0 }, { 1, 3, 0, 1 }, { 1, 9, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.variant == 1 ? "transmitter" : "receiver") + ", mode " + std::to_string(c.mode));
        Bench& device = attach();
        // No recording part is linked here. Mode 3 then sends its two flags and nothing more, even
        // with the record button supported.
        WirelessButtonMode button(device, c.variant, nullptr, 10, 4, 0, false);
        button.recordButtonSupported = true;
        setQuietly(device, button.buttonMode, static_cast<WirelessDevice::ButtonModeType>(100));
        button.buttonMode.set(static_cast<WirelessDevice::ButtonModeType>(c.mode));
        EXPECT_EQ(sent(), (Frames { { 10, 0, c.marker }, { 4, 0, c.second } }));
        EXPECT_TRUE(button.readFence.dropsNextRead());
    }
}

TEST_F(WirelessFeatureTest, ButtonModeThroughTheReceiverWritesOnlyTheForwardedMarkerFlag)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::airlet2Rx);
    WirelessButtonMode button(device, 1, nullptr, 29, 23, 14, true);
    // Leaves out command 23, so the marker flag { 14, 29, 1 } is the whole write.
    button.writesSecondCommand = false;
    button.buttonMode.set(WirelessDevice::buttonMarker);
    EXPECT_EQ(sent(), (Frames { { 14, 29, 1 } }));
}

// The Airlet2 transmitter's parts: the button can start the recording.
struct LinkedParts
{
    explicit LinkedParts(WirelessDevice& device, bool recordButton = true)
        : rec(device, 5, 13, 15, 0, false), button(device, 1, &rec, 10, 4, 0, false)
    {
        rec.writesBackupCommand = true;
        rec.readsThirdCommand = true;
        button.recordButtonSupported = recordButton;
    }
    // The order of these two members matters. The button is given the address of rec, so rec is
    // declared first; it is then built before the button and destroyed after it. The object must
    // stay where it was built, as that address would not follow a copy.
    WirelessRecMode rec;
    WirelessButtonMode button;
};

// The two parts drive each other. A button change writes its own flags and then sets the recording
// mode; that change writes the recording flags and makes the button read its flags again. The
// chain ends when the mode derived from that read equals the one already set.
TEST_F(WirelessFeatureTest, RecordButtonStartsTheButtonRecordingAndMarkerModeEndsIt)
{
    LinkedParts parts(attach());

    parts.button.buttonMode.set(WirelessDevice::buttonRecord);
    EXPECT_EQ(parts.rec.recordingMode.get(), Rec::recordingButton);
    EXPECT_EQ(parts.button.buttonMode.get(), WirelessDevice::buttonRecord);
    EXPECT_EQ(takeSent(), (Frames { { 10, 0, 0 },
                                    { 4, 0, 1 }, // button flags
                                    { 13, 0, 0 },
                                    { 5, 0, 0 },
                                    { 15, 0, 1 }, // recording flags
                                    { 10, 1, 0 },
                                    { 4, 1, 0 } })) // the button re-read
        << "the derived mode equals the chosen one: nothing rewritten";

    // The marker flag goes out as 1, then leaving record mode switches the recording off with
    // three zero flags. The read that follows finds marker 1 and no button recording, which is
    // again marker mode, so nothing more is written.
    parts.button.buttonMode.set(WirelessDevice::buttonMarker);
    EXPECT_EQ(parts.rec.recordingMode.get(), Rec::recordingOff);
    EXPECT_EQ(parts.button.buttonMode.get(), WirelessDevice::buttonMarker);
    EXPECT_EQ(
        takeSent(),
        (Frames { { 10, 0, 1 }, { 4, 0, 1 }, { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 0 }, { 10, 1, 0 }, { 4, 1, 0 } }));
    EXPECT_EQ(unit->byte(15), 0);
    EXPECT_EQ(unit->byte(10), 1);
}

// A record copy follows the property and also sets it, so each change comes back to its source.
// The frames show that this echo does not send any flag twice.
TEST_F(WirelessFeatureTest, TheRecordButtonsFlagsGoOnceWhileARecordFollowsBothModes)
{
    LinkedParts parts(attach());
    device_test::RecordCopy recording(parts.rec.recordingMode);
    device_test::RecordCopy button(parts.button.buttonMode);
    // Leaves out whatever connecting the two copies may have sent.
    backend.clearOutputLog();

    button.copy.set(WirelessDevice::buttonRecord);
    EXPECT_EQ(recording.copy.get(), Rec::recordingButton);
    EXPECT_EQ(
        takeSent(),
        (Frames { { 10, 0, 0 }, { 4, 0, 1 }, { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 1 }, { 10, 1, 0 }, { 4, 1, 0 } }));

    // The mode the re-read derives differs and is written, once.
    unit->setByte(10, 1);
    // The recording flags go first, then the button is read again. Marker is now 1 on the unit and
    // the recording is no longer the button's, so the mode moves from record to marker. That
    // difference is sent as { 10, 0, 1 } and { 4, 0, 1 }.
    recording.copy.set(Rec::recordingAlways);
    EXPECT_EQ(button.copy.get(), WirelessDevice::buttonMarker);
    EXPECT_EQ(
        takeSent(),
        (Frames { { 13, 0, 1 }, { 5, 0, 1 }, { 15, 0, 0 }, { 10, 1, 0 }, { 4, 1, 0 }, { 10, 0, 1 }, { 4, 0, 1 } }));
}

// Without record button support the link from button to recording is not followed. Record mode
// sends the two button flags, and the recording stays on always.
TEST_F(WirelessFeatureTest, WithoutRecordButtonTheButtonLeavesTheRecordingMode)
{
    LinkedParts parts(attach(), false);
    setQuietly(*bench, parts.rec.recordingMode, Rec::recordingAlways);
    // The setup goes through the linked recording part, so the log is emptied before the step
    // under test.
    backend.clearOutputLog();

    parts.button.buttonMode.set(WirelessDevice::buttonRecord);
    EXPECT_EQ(parts.rec.recordingMode.get(), Rec::recordingAlways);
    EXPECT_EQ(sent(), (Frames { { 10, 0, 0 }, { 4, 0, 1 } }));
}

TEST_F(WirelessFeatureTest, ARecordingModeChangeRereadsTheButtonFlagsAndRewritesAChangedMode)
{
    LinkedParts parts(attach());
    unit->setByte(10, 1); // the marker function, set on the unit itself
    unit->setByte(4, 1);

    // The program still has the button at none, while the unit says marker. The re-read after the
    // recording flags finds that out, stores marker and writes it.
    parts.rec.recordingMode.set(Rec::recordingAlways);
    EXPECT_EQ(parts.button.buttonMode.get(), WirelessDevice::buttonMarker);
    EXPECT_EQ(
        takeSent(),
        (Frames { { 13, 0, 1 }, { 5, 0, 1 }, { 15, 0, 0 }, { 10, 1, 0 }, { 4, 1, 0 }, { 10, 0, 1 }, { 4, 0, 1 } }));

    // Button recording outranks the marker flag still set on the unit, so the button becomes
    // record and its marker flag is cleared. Record mode asks in turn for button recording, which
    // is already set, and so the exchange stops after seven frames.
    parts.rec.recordingMode.set(Rec::recordingButton);
    EXPECT_EQ(parts.button.buttonMode.get(), WirelessDevice::buttonRecord);
    EXPECT_EQ(
        takeSent(),
        (Frames { { 13, 0, 0 }, { 5, 0, 0 }, { 15, 0, 1 }, { 10, 1, 0 }, { 4, 1, 0 }, { 10, 0, 0 }, { 4, 0, 1 } }));
    EXPECT_EQ(parts.rec.recordingMode.get(), Rec::recordingButton);

    // The marker flag was cleared in the step before and the second flag is 1. With the recording
    // on backup that leaves none.
    parts.rec.recordingMode.set(Rec::recordingBackup);
    EXPECT_EQ(parts.button.buttonMode.get(), WirelessDevice::buttonNone);
    EXPECT_FALSE(bench->updatingFromDevice);
}

TEST_F(WirelessFeatureTest, ButtonModeReadDerivesTheModeFromTheFlagsAndTheLink)
{
    struct Case
    {
        int variant;
        std::uint8_t marker, second;
        int recording;
        bool recordButton;
        int mode;
    };
    // Button recording with record button support decides first and gives 3, whatever the flags
    // say. Next a marker of exactly 1 gives 1; a marker of 2 does not count. On variant 1 a second
    // flag of 0 then gives 2, and the rest is 0. Without record button support, recording 3 is
    // ignored.
    const Case cases[] = {
        { 1, 0, 1, 0, true, 0 }, { 1, 1, 1, 0, true, 1 },  { 1, 0, 0, 0, true, 2 },  { 1, 1, 0, 0, true, 1 },
        { 1, 0, 1, 3, true, 3 }, { 1, 1, 0, 3, true, 3 },  { 1, 1, 1, 3, false, 1 }, { 1, 0, 1, 3, false, 0 },
        { 1, 2, 1, 1, true, 0 }, { 0, 1, 0, 0, false, 1 }, { 0, 0, 0, 0, false, 0 }, { 0, 2, 0, 0, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.variant == 1 ? "transmitter" : "receiver") + " marker " + std::to_string(c.marker)
                     + " second " + std::to_string(c.second) + " recording " + std::to_string(c.recording));
        Bench& device = attach();
        WirelessRecMode rec(device, 5, 13, 15, 0, false);
        WirelessButtonMode button(device, c.variant, c.variant == 1 ? &rec : nullptr, 10, 4, 0, false);
        button.recordButtonSupported = c.recordButton;
        // The recording mode is set before the button gets its marker value, so a re-read started
        // through the link cannot replace the 100.
        setQuietly(device, rec.recordingMode, static_cast<Rec::RecordingModeType>(c.recording));
        unit->setByte(10, c.marker);
        unit->setByte(4, c.second);
        setQuietly(device, button.buttonMode, static_cast<WirelessDevice::ButtonModeType>(100));
        backend.clearOutputLog();

        ASSERT_TRUE(button.Poll());
        EXPECT_EQ(static_cast<int>(button.buttonMode.get()), c.mode);
        Frames reads { { 10, 1, 0 } };
        // The receiver variant does not ask for the second flag, which is why its case with second
        // 0 gives 0 and not 2.
        if (c.variant == 1)
            reads.push_back({ 4, 1, 0 });
        EXPECT_EQ(sent(), reads) << "reads only";
    }
}

// --- pairing ---

TEST_F(WirelessFeatureTest, PairingReadsBothSlotsAndStateTwoIsNeverSent)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::vesperRx);
    WirelessPairing pairing(device);
    // Changing to paired raises the fence although no report goes out. Sending and fencing are
    // separate steps of the slot.
    pairing.pairingState1.set(WirelessDevice::paired);
    EXPECT_EQ(reportsSent(), 0u);
    EXPECT_TRUE(pairing.readFence.dropsNextRead());

    unit->setByte(24, 2);
    unit->setByte(25, 7);
    // Stored in spite of the raised fence, because the call asks for the store at once. Both slots
    // are read, 24 before 25.
    ASSERT_TRUE(pairing.Poll(true));
    EXPECT_EQ(pairing.pairingState1.get(), WirelessDevice::paired);
    // 7 has no name among the pairing states and is stored as it came.
    EXPECT_EQ(static_cast<int>(pairing.pairingState2.get()), 7);
    EXPECT_EQ(sent(), (Frames { { 24, 1, 0 }, { 25, 1, 0 } }));
}

TEST_F(WirelessFeatureTest, MicroPairingSendsTheMRequestOnReportOneForStateOneOnly)
{
    struct Case
    {
        const char* name;
        int slot;
        int state;
        bool sends;
    };
    // Both slots send the same request, and just for state 1. Unpaired, paired and the unnamed 9
    // send nothing.
    const Case cases[] = {
        { "first slot pairing", 1, 1, true },   { "second slot pairing", 2, 1, true },
        { "first slot unpaired", 1, 0, false }, { "second slot unpaired", 2, 0, false },
        { "second slot paired", 2, 2, false },  { "outside the names", 1, 9, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::pipitRx);
        WirelessMicroPairing pairing(device);
        auto& state = c.slot == 1 ? pairing.pairingState1 : pairing.pairingState2;
        // Moves the state away from its start value, so that setting 0 is a change too and its
        // silence comes from the slot's own choice.
        setQuietly(device, state, WirelessDevice::PairingState(100));
        const auto start = clock.nowMs();
        state.set(static_cast<WirelessDevice::PairingState>(c.state));

        const auto log = backend.outputLog();
        if (!c.sends)
        {
            EXPECT_TRUE(log.empty());
            continue;
        }
        // A single report even though nobody answers: the request is not repeated when the wait
        // runs out.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].reportId, 1);
        // Sixteen bytes, 'M' and 3 followed by zeros. This is a different report from the
        // parameter frames, so the log is compared directly and not through sent().
        Frame expected(16, 0);
        expected[0] = 'M';
        expected[1] = 3;
        EXPECT_EQ(log[0].bytes, expected);
        EXPECT_EQ(clock.nowMs() - start, 250) << "the unanswered request is awaited 250 ms";
    }
}

TEST_F(WirelessFeatureTest, MicroPairingEndsItsWaitWithTheMReply)
{
    Bench& device = attach(std::make_shared<PairingReplyUnit>(), P::pipitRx);
    WirelessMicroPairing pairing(device);
    unit->setLatency(20);
    const auto start = clock.nowMs();
    pairing.pairingState2.set(WirelessDevice::pairing);
    // Exactly the latency of the unit. A request that went on waiting after the reply would show
    // 250 here.
    EXPECT_EQ(clock.nowMs() - start, 20);
    EXPECT_EQ(backend.outputLog().size(), 1u);
}

TEST_F(WirelessFeatureTest, MicroPairingSendsNothingWithoutAWirelessTarget)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::pipitRx);
    WirelessMicroPairing pairing(device);
    // With the target gone, the slot has to find out for itself that there is no device to send
    // to.
    device.target.set(-1);
    pairing.pairingState1.set(WirelessDevice::pairing);
    EXPECT_EQ(reportsSent(), 0u);
}

// --- backlight and safety channel reads ---

TEST_F(WirelessFeatureTest, BacklightAndSafetyChannelReadTheirCommand)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::airlet2Rx);
    WirelessBackLight backlight(device);
    WirelessSafetyChannel safety(device);
    unit->setByte(4, 1);
    unit->setByte(7, 33);
    ASSERT_TRUE(backlight.Poll(true));
    // Posted, unlike the backlight read before it, so the channel still shows 0 until the queue is
    // pumped. The 33 shows that the value is not cut down to on or off.
    ASSERT_TRUE(safety.Poll(false));
    EXPECT_EQ(backlight.backlight.get(), 1);
    EXPECT_EQ(safety.safetyChannel.get(), 0);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(safety.safetyChannel.get(), 33);
    EXPECT_EQ(sent(), (Frames { { 4, 1, 0 }, { 7, 1, 0 } }));
}

// --- charging case ---

TEST_F(WirelessFeatureTest, ChargeCaseReadGivesTheCaseFlagAndItsIdInHex)
{
    struct Case
    {
        Frame reply;
        bool inCase;
        const char* id;
    };
    // The first byte is the flag and must be exactly 1; with 0 or 2 the id is emptied too. The
    // other four are the id with its lowest byte first: 78 56 34 12 gives 12345678. It is padded
    // to eight upper-case digits, so 0A 00 00 00 becomes 0000000A, and an id of zero gives an
    // empty text.
    const Case cases[] = {
        { { 1, 0x78, 0x56, 0x34, 0x12 }, true, "12345678" }, { { 1, 0, 0, 0, 0 }, true, "" },
        { { 0, 0x78, 0x56, 0x34, 0x12 }, false, "" },        { { 1, 0x0A, 0, 0, 0 }, true, "0000000A" },
        { { 1, 0xEF, 0xCD, 0xAB, 0x89 }, true, "89ABCDEF" }, { { 2, 0x78, 0x56, 0x34, 0x12 }, false, "" },
    };
    for (const bool storeNow : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.id) + (storeNow ? ", stored at once" : ", posted"));
            Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::vesperRx);
            WirelessChargeCase chargeCase(device);
            // Both properties start with something other than the expected result, so a read that
            // stored nothing would fail every case.
            chargeCase.inChargeCase.set(!c.inCase);
            chargeCase.chargeCaseId.set("before");
            unit->setEntry(32, c.reply);
            ASSERT_TRUE(chargeCase.Poll(storeNow));
            // Needed for the posted cases. It is run for the direct ones too, so that a late
            // second store would show.
            ASSERT_TRUE(testing_support::pumpPosted());
            EXPECT_EQ(chargeCase.inChargeCase.get(), c.inCase);
            EXPECT_EQ(chargeCase.chargeCaseId.get(), juce::String(c.id));
            EXPECT_EQ(sent(), (Frames { { 32, 1, 0 } }));
        }
}

TEST_F(WirelessFeatureTest, ChargeCaseIsAskedTenTimesSuccessfullyAndNeverAgain)
{
    Bench& device = attach(std::make_shared<hidsim::WirelessUnit>(), P::vesperRx);
    WirelessChargeCase chargeCase(device);
    unit->setEntry(32, { 1, 1, 0, 0, 0 });
    // Two refusals and one reply of three bytes make the three failures below. The short reply
    // fails because echo, 'A' and five data bytes are needed, seven in all.
    unit->addFault(Fault::negative(2));
    unit->addFault(Fault::shortReply(3));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(chargeCase.Poll(true)) << "a failed read is not counted";
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(chargeCase.Poll(true));
    // Three failed reads and ten good ones. Had the failures counted, the reads would have stopped
    // after ten frames.
    EXPECT_EQ(takeSent().size(), 13u);

    unit->setEntry(32, { 0 });
    // Still answers true once the ten reads are used up, so a caller does not mistake the silence
    // for a lost unit. No report is sent and no store is posted.
    EXPECT_TRUE(chargeCase.Poll(true));
    EXPECT_TRUE(chargeCase.Poll(false));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(reportsSent(), 0u);
    EXPECT_TRUE(chargeCase.inChargeCase.get()) << "nothing read, nothing stored";
}

// --- bad replies ---

// Every read of the parts under every reply that must not count as an
// answer: the read fails and its property keeps its value.
TEST_F(WirelessFeatureTest, ABadReplyToAnyReadStoresNothing)
{
    struct Reader
    {
        const char* name;
        std::uint8_t command;  // the read the fault hits (the last one of the part)
        std::size_t dataBytes; // what that read takes
        // Builds the part on the device, sets its property to a marker and
        // the unit's value to something else; answers the read and whether
        // the property still holds the marker.
        std::function<std::pair<std::function<bool()>, std::function<bool()>>(Bench&)> make;
    };
    // The closures made below refer to these holders, so they must live for the whole test. Each
    // round fills one of them and empties it again at its end.
    std::unique_ptr<WirelessLevelmate> levelmate;
    std::unique_ptr<WirelessLEDsBrightness> leds;
    std::unique_ptr<LinkedParts> linked;
    std::unique_ptr<WirelessButtonMode> receiverButton;
    std::unique_ptr<WirelessPairing> pairing;
    std::unique_ptr<WirelessBackLight> backlight;
    std::unique_ptr<WirelessSafetyChannel> safety;
    std::unique_ptr<WirelessChargeCase> chargeCase;
    // Wraps a posted read so that the message queue is run before the result is judged. A store
    // wrongly posted after a bad reply would otherwise go unnoticed. The poll is captured by value
    // because the wrapper outlives the argument.
    const auto posted = [](std::function<bool()> poll) {
        return [poll] {
            const bool ok = poll();
            EXPECT_TRUE(testing_support::pumpPosted());
            return ok;
        };
    };
    // The marker in each entry is the property's start value, such as mode 2 and level 20 for
    // Levelmate or 223 for the LEDs, and the unit is given something else. In parts that read
    // several commands the earlier ones are answered well: recording gets always = 1 before
    // command 15 fails, and still must not store mode 1.
    const Reader readers[] = {
        { "Levelmate", 21, 2,
          [&](Bench& d) {
              levelmate = std::make_unique<WirelessLevelmate>(d, 21);
              unit->setEntry(21, { 1, 9 });
              return std::pair { posted([&] { return levelmate->Poll(false); }), std::function<bool()>([&] {
                                     return levelmate->levelmateMode.get() == 2 && levelmate->manualLevel.get() == 20;
                                 }) };
          } },
        { "LED brightness", 12, 1,
          [&](Bench& d) {
              leds = std::make_unique<WirelessLEDsBrightness>(d, 12, 0, false);
              unit->setByte(12, 1);
              return std::pair { std::function<bool()>([&] { return leds->Poll(); }),
                                 std::function<bool()>([&] { return leds->ledsBrightness.get() == 223; }) };
          } },
        { "LED brightness, command-61 form", 61, 1,
          [&](Bench& d) {
              leds = std::make_unique<WirelessLEDsBrightness>(d, 12, 0, false);
              leds->usesLedCommand61 = true;
              unit->setByte(61, 1);
              return std::pair { std::function<bool()>([&] { return leds->Poll(); }),
                                 std::function<bool()>([&] { return leds->ledsBrightness.get() == 223; }) };
          } },
        { "recording mode, button flag", 15, 1,
          [&](Bench& d) {
              linked = std::make_unique<LinkedParts>(d);
              unit->setByte(13, 1);
              return std::pair { std::function<bool()>([&] { return linked->rec.Poll(); }),
                                 std::function<bool()>([&] { return linked->rec.recordingMode.get() == 0; }) };
          } },
        { "button mode, second flag", 4, 1,
          [&](Bench& d) {
              linked = std::make_unique<LinkedParts>(d);
              unit->setByte(10, 1);
              return std::pair { std::function<bool()>([&] { return linked->button.Poll(); }),
                                 std::function<bool()>([&] { return linked->button.buttonMode.get() == 0; }) };
          } },
        { "button mode of a receiver", 10, 1,
          [&](Bench& d) {
              receiverButton = std::make_unique<WirelessButtonMode>(d, 0, nullptr, 10, 4, 0, false);
              unit->setByte(10, 1);
              return std::pair { std::function<bool()>([&] { return receiverButton->Poll(); }),
                                 std::function<bool()>([&] { return receiverButton->buttonMode.get() == 0; }) };
          } },
        { "pairing, second slot", 25, 1,
          [&](Bench& d) {
              pairing = std::make_unique<WirelessPairing>(d);
              unit->setByte(24, 2);
              unit->setByte(25, 2);
              return std::pair { posted([&] { return pairing->Poll(false); }), std::function<bool()>([&] {
                                     return pairing->pairingState1.get() == 0 && pairing->pairingState2.get() == 0;
                                 }) };
          } },
        { "backlight", 4, 1,
          [&](Bench& d) {
              backlight = std::make_unique<WirelessBackLight>(d);
              unit->setByte(4, 1);
              return std::pair { posted([&] { return backlight->Poll(false); }),
                                 std::function<bool()>([&] { return backlight->backlight.get() == 0; }) };
          } },
        { "safety channel", 7, 1,
          [&](Bench& d) {
              safety = std::make_unique<WirelessSafetyChannel>(d);
              unit->setByte(7, 1);
              return std::pair { std::function<bool()>([&] { return safety->Poll(true); }),
                                 std::function<bool()>([&] { return safety->safetyChannel.get() == 0; }) };
          } },
        { "charging case", 32, 5,
          [&](Bench& d) {
              chargeCase = std::make_unique<WirelessChargeCase>(d);
              unit->setEntry(32, { 1, 0x78, 0x56, 0x34, 0x12 });
              return std::pair { posted([&] { return chargeCase->Poll(false); }), std::function<bool()>([&] {
                                     return !chargeCase->inChargeCase.get() && chargeCase->chargeCaseId.get().isEmpty();
                                 }) };
          } },
    };
    struct Bad
    {
        const char* name;
        std::function<Fault(std::size_t dataBytes)> fault;
    };
    // The length of the cut reply depends on the read: echo and 'A' are two bytes, then one data
    // byte less than needed. For Levelmate that is 2 + 2 - 1 = 3 bytes, for the charging case 2 +
    // 5 - 1 = 6.
    const Bad bads[] = {
        { "echo only", [](std::size_t) { return Fault::shortReply(1); } },
        { "echo and 'A' without data", [](std::size_t) { return Fault::shortReply(2); } },
        { "data cut short", [](std::size_t n) { return Fault::shortReply(2 + n - 1); } },
        { "wrong echo", [](std::size_t) { return Fault::wrongEcho(); } },
        { "'N' for 'A'", [](std::size_t) { return Fault::negative(); } },
        { "reply past the time-out", [](std::size_t) { return Fault::delay(3000); } },
        { "no reply", [](std::size_t) { return Fault::drop(); } },
        { "unplugged mid-exchange", [](std::size_t) { return Fault::unplug(0); } },
    };
    for (const auto& r : readers)
        for (const auto& b : bads)
        {
            if (r.dataBytes == 1 && std::string(b.name) == "data cut short")
                continue; // the same as an 'A' without data
            SCOPED_TRACE(std::string(r.name) + ": " + b.name);
            Bench& device = attach();
            // The part is built and the values are set before the fault is added, so the fault can
            // meet nothing but the read under test.
            auto [read, unchanged] = r.make(device);
            unit->addFault(b.fault(r.dataBytes).onlyFor(r.command));
            EXPECT_FALSE(read());
            EXPECT_TRUE(unchanged());
            // A failed read must not leave the guard up, or the program's next change would not
            // reach the unit.
            EXPECT_FALSE(device.updatingFromDevice);
            EXPECT_EQ(unit->parameterWrites().size(), 0u);
            // Parts go before the next unit's bench.
            levelmate.reset(), leds.reset(), linked.reset(), receiverButton.reset(), pairing.reset();
            backlight.reset(), safety.reset(), chargeCase.reset();
        }
}

// --- threads and lifetime ---

TEST_F(WirelessFeatureTest, AReadOnThePollThreadReachesThePropertiesOnlyOnTheMessageThread)
{
    Bench& device = attach();
    WirelessLevelmate levelmate(device, 21);
    WirelessBackLight backlight(device);
    unit->setEntry(21, { 0, 12 });
    unit->setByte(4, 1);
    bool read = false;
    // The second read runs only if the first succeeded, so read is true just when both were
    // answered. Joining before the checks means no other thread touches the parts while they are
    // looked at.
    std::thread poller([&] { read = levelmate.Poll(false) && backlight.Poll(false); });
    poller.join();
    ASSERT_TRUE(read);
    // The poll has finished, yet both properties hold their start values, because the posted
    // stores wait for this thread to run its queue.
    EXPECT_EQ(levelmate.levelmateMode.get(), WirelessDevice::levelmateOff);
    EXPECT_EQ(backlight.backlight.get(), 0);

    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(levelmate.levelmateMode.get(), WirelessDevice::levelmateAuto);
    EXPECT_EQ(levelmate.manualLevel.get(), 12);
    EXPECT_EQ(backlight.backlight.get(), 1);
    EXPECT_TRUE(unit->parameterWrites().empty());
}

TEST_F(WirelessFeatureTest, AStorePostedForAModelThatIsGoneIsDropped)
{
    attach(std::make_shared<hidsim::WirelessUnit>(), P::minnowTx);
    // Kept here because the bench is destroyed next. The model can then take over the same plugged
    // unit as its only user.
    const int id = bench->target.get();
    bench.reset();
    auto tx = std::make_unique<MinnowTx>(*table);
    tx->target.set(id);
    int stores = 0;
    // Counts changes from outside the model, since its property can no longer be asked once the
    // model is gone.
    tx->levelmateMode.changed.connect([&](WirelessDevice::LevelmateMode) { ++stores; });
    unit->setEntry(21, { 1, 5 });

    // The qualified name picks the Levelmate part's own read inside the model. The reply is good,
    // so a store is waiting in the queue when the model is destroyed.
    ASSERT_TRUE(tx->WirelessLevelmate::Poll(false));
    tx.reset();
    // The queued store has to notice that its model no longer exists. Running it against the
    // destroyed object would touch freed memory.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(stores, 0);
}

} // namespace
