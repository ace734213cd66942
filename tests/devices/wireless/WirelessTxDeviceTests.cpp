// Transmitters on simulated units: a transmitter plugged in alone (its
// synchronisation, ticks, parameters and the delayed power-off), and the
// transmitters behind a receiver (status record, name, the smallest system's
// status, the presence command, pauses after a failure, forwarded writes).
// The backend and the HID table share one stepping clock; the through
// transmitters are polled by calling them directly, as the receiver would.
#include "devices/wireless/WirelessTxDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Named, so that a unity batch keeps these apart from its other sources' names.
namespace wireless_tx_device_tests {

namespace {

using namespace wireless_test;
namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;

// The update channel: report 1, 16 bytes.
Request update(std::vector<std::uint8_t> head)
{
    // Zeros fill the head up to the full length, so update({ 'B' }) is 'B' followed by fifteen
    // zeros and can be compared byte for byte with what the backend logged.
    return padded(1, std::move(head), 16);
}
// Lowest byte first, the order in which the clock write carries its value: 0x6543210F becomes 0F
// 21 43 65.
std::vector<std::uint8_t> le32(std::uint32_t v)
{
    return { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) };
}

// Common ground of the lone and the through transmitter fixtures: the request log as comparable
// values, either left in place or emptied as it is read.
class TransmitterBench : public WirelessBench
{
protected:
    Requests sent() const { return requestsSent(backend); }
    // The log is copied into the argument before taken() clears it, so nothing is lost, and the
    // next call shows just what was written in between.
    Requests takeSent() { return taken(sent()); }
};

// --- a transmitter plugged in alone ----------------------------------------

class LoneTransmitterTest : public TransmitterBench
{
protected:
    // The unit is plugged and filled before any device object exists, so a test decides with
    // target.set(id) when synchronisation happens. The log is cleared last, which keeps whatever
    // the plugging wrote out of the expectations.
    LoneTransmitterTest() : unit(std::make_shared<hidsim::WirelessUnit>())
    {
        id = plugModel(P::airlet2Tx, unit, "TX-ALONE");
        // The first argument is the report-9 command that reads the value back: 0 battery, 1
        // clock, 3 name, 6 parameter 6. The radio id has a query of its own on report 15.
        unit->setByte(0, 64);
        unit->setU32(1, 1'700'000'000);
        unit->setText(3, "Stage left");
        unit->setByte(6, 3);
        unit->setRadioId(0x1234ABCD);
        backend.clearOutputLog();
    }
    // The device is destroyed while the unit and the base's table, backend and clock that it was
    // built on still exist.
    ~LoneTransmitterTest() override { tx.reset(); }

    // The new device is built before the assignment destroys an older one, so for a moment both
    // would exist. A test that calls this in a loop therefore resets tx before the next round.
    WirelessTxDevice& make()
    {
        tx = std::make_unique<WirelessTxDevice>(*table, WirelessDevice::Automatic);
        return *tx;
    }

    // The power-off requests ('N') written since the log was cleared, with their times.
    std::vector<std::int64_t> powerOffTimes() const
    {
        std::vector<std::int64_t> times;
        // One log serves every plugged unit, so an empty result means that none of them was told
        // to power off. The empty check must stand before bytes[0] is read.
        for (const auto& r : backend.outputLog())
            if (r.reportId == 1 && !r.bytes.empty() && r.bytes[0] == 'N')
                times.push_back(r.timeMs);
        return times;
    }

    std::shared_ptr<hidsim::WirelessUnit> unit;
    int id = -1;
    std::unique_ptr<WirelessTxDevice> tx;
};

// The requests go out inside target.set, so they are compared before anything is pumped, and as
// one list, which fixes their order as well as their content. Emptying the log at that point
// matters for the last check: a value written back while being stored would be the sole entry.
TEST_F(LoneTransmitterTest, SynchronisesInOrderAndStoresWhatItReadWithoutWritingItBack)
{
    auto& t = make();
    t.target.set(id);
    EXPECT_EQ(takeSent(), (std::vector<Request> { param({ 0, 1, 0 }), param({ 1, 1, 0 }), param({ 3, 1, 0 }),
                                                  update({ 'B' }), param({ 6, 1, 0 }), radioIdQuery() }));
    // The pump runs what synchronising posted, so the properties are read with all storing done
    // and any write caused by it already in the log.
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(t.txParameter6.get(), 3);
    EXPECT_EQ(t.radioId.get(), 0x1234ABCDu);
    EXPECT_EQ(t.deviceName.get(), "Stage left");
    EXPECT_EQ(t.batteryLevel.get(), 64);
    EXPECT_TRUE(sent().empty()) << "nothing read is sent back";
}

// Clearing after polling has started drops the synchronisation requests and anything the start
// itself sent. Nothing is pumped here: the reads are logged while the clock advances. The second
// tick shows that the pair repeats rather than being a one-time read.
TEST_F(LoneTransmitterTest, EachTickReadsBatteryAndClock)
{
    auto& t = make();
    t.target.set(id);
    t.pollingActive.set(true);
    backend.clearOutputLog();
    clock.advance(500);
    EXPECT_EQ(takeSent(), (std::vector<Request> { param({ 0, 1, 0 }), param({ 1, 1, 0 }) }));
    clock.advance(500);
    EXPECT_EQ(takeSent(), (std::vector<Request> { param({ 0, 1, 0 }), param({ 1, 1, 0 }) }));
}

// Parameter 7 is set to true before there is a target, and nothing is sent. The property still
// holds that value once the target is set, so it goes to false first and then back to true, two
// real changes that give [7, 0, 0] and [7, 0, 1].
TEST_F(LoneTransmitterTest, ParametersSixAndSevenAreWrittenOnChange)
{
    auto& t = make();
    t.txParameter7.set(true);
    EXPECT_TRUE(sent().empty()) << "parameter 7 needs a target";
    t.target.set(id);
    backend.clearOutputLog();
    t.txParameter7.set(false);
    t.txParameter7.set(true);
    t.txParameter6.set(9);
    EXPECT_EQ(takeSent(), (std::vector<Request> { param({ 7, 0, 0 }), param({ 7, 0, 1 }), param({ 6, 0, 9 }) }));
    // Reading the unit's own byte shows that the write took effect there and was not merely
    // logged.
    EXPECT_EQ(unit->byte(6), 9);
}

// The unit's id is changed to 7 before the refusals, so a refused reply that was taken anyway
// would be visible. Three synchronisations follow one another: the first stores the original id,
// the second is refused, the third is answered and brings 7.
TEST_F(LoneTransmitterTest, RadioIdReplyWithoutAcknowledgementLeavesTheIdAlone)
{
    auto& t = make();
    t.target.set(id);
    ASSERT_EQ(t.radioId.get(), 0x1234ABCDu);
    unit->setRadioId(7);
    // The battery read and the radio-id query both carry command 0: both refused.
    unit->addFault(Fault::negative(2).onlyFor(0));
    // Leaving the target and coming back makes the second set a change, which is what starts
    // another synchronisation.
    t.target.set(-1);
    t.target.set(id);
    // Both refusals must have been used up. If the radio-id query had not gone out, the id would
    // also be unchanged and the next check would prove nothing.
    EXPECT_EQ(unit->pendingFaults(), 0u);
    EXPECT_EQ(t.radioId.get(), 0x1234ABCDu);
    t.target.set(-1);
    t.target.set(id);
    EXPECT_EQ(t.radioId.get(), 7u) << "an acknowledged reply is taken";
}

// The delay is pinned from both sides: nothing at 499 ms, one request at 500 ms. The time in the
// backend's log is compared with the moment of synchronisation, so a request that came early or
// late by a millisecond fails.
TEST_F(LoneTransmitterTest, PowerToggleOnAtSynchronisationSendsOffHalfASecondLater)
{
    unit->setPowerToggle(1);
    auto& t = make();
    t.target.set(id);
    const std::int64_t synchronised = clock.nowMs();
    ASSERT_TRUE(t.powerToggle.get());
    // The delayed call is armed on the message thread, so what synchronising posted has to run
    // before the clock moves on.
    ASSERT_TRUE(testing_support::pumpPosted());
    clock.advance(499);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(powerOffTimes().empty());

    clock.advance(1);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(powerOffTimes(), std::vector<std::int64_t> { synchronised + 500 });
    // The times say nothing about the rest of the payload, so the requests are collected whole:
    // 'N', then 0, then padding.
    std::vector<Request> offs;
    for (const auto& r : sent())
        if (r.report == 1 && r.bytes[0] == 'N')
            offs.push_back(r);
    EXPECT_EQ(offs, std::vector<Request> { update({ 'N', 0 }) });
    EXPECT_EQ(unit->powerToggle(), 0);

    // Four more delays' worth of time, enough to show a timer that repeats instead of firing once.
    clock.advance(2000);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(powerOffTimes().size(), 1u) << "once";
}

// Four steps of 500 ms cover the delay four times over, with a pump after each so that a call
// armed late would still get its chance to run.
TEST_F(LoneTransmitterTest, PowerToggleOffAtSynchronisationSendsNothing)
{
    auto& t = make();
    t.target.set(id);
    ASSERT_FALSE(t.powerToggle.get());
    for (int i = 0; i < 4; ++i)
    {
        clock.advance(500);
        ASSERT_TRUE(testing_support::pumpPosted());
    }
    EXPECT_TRUE(powerOffTimes().empty());
}

// The delayed call passes through two stages, a message still in the queue and then an armed
// timer, and the device may be destroyed in either. Each case destroys it at 200 ms, 300 ms before
// the request is due, and then runs well past that time.
TEST_F(LoneTransmitterTest, ObjectGoneBeforeThePowerOffIsDueSendsNothing)
{
    struct Case
    {
        const char* name;
        bool pumpedFirst; // the delayed call already armed on the message thread
    };
    for (const Case c : { Case { "scheduled, not yet armed", false }, Case { "armed", true } })
    {
        SCOPED_TRACE(c.name);
        unit->setPowerToggle(1);
        auto& t = make();
        t.target.set(id);
        // Without the toggle having been read as on, no power-off would be scheduled and the case
        // would pass for the wrong reason.
        ASSERT_TRUE(t.powerToggle.get());
        if (c.pumpedFirst)
        {
            ASSERT_TRUE(testing_support::pumpPosted());
        }
        clock.advance(200);
        tx.reset();
        clock.advance(1000);
        // In the first case the posted message is still queued after its device has gone; this
        // pump is what delivers it.
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_TRUE(powerOffTimes().empty());
        backend.clearOutputLog();
    }
}

// Two units share the backend. The power-off is pending for the first when the device moves to the
// second at 100 ms; the rest of the delay then passes with the second as target. A request sent to
// either would appear in the shared log.
TEST_F(LoneTransmitterTest, RetargetedBeforeThePowerOffIsDueSendsItToNeitherUnit)
{
    auto other = std::make_shared<hidsim::WirelessUnit>();
    const int otherId = plugModel(P::airlet2Tx, other, "TX-OTHER");
    unit->setPowerToggle(1);
    auto& t = make();
    t.target.set(id);
    ASSERT_TRUE(testing_support::pumpPosted());
    clock.advance(100);
    t.target.set(otherId); // its toggle reads off
    ASSERT_FALSE(t.powerToggle.get());
    clock.advance(1000);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_TRUE(powerOffTimes().empty());
    // The first unit's toggle drops to 0 when it receives a power-off, as the half-second test
    // shows, so 1 means it was left alone.
    EXPECT_EQ(unit->powerToggle(), 1);
}

// --- transmitters behind a receiver ------------------------------------------

class ThroughTransmitterTest : public TransmitterBench
{
protected:
    ~ThroughTransmitterTest() override { tx.reset(); }

    // A receiver with the given payload and a transmitter object of index n aimed at it.
    WirelessTxThruDevice& make(int n, std::size_t payload = 36)
    {
        // Every call plugs a fresh receiver under a new serial (RX-1, RX-2 and so on), so a case
        // in a loop inherits no faults, counters or transmitters from the one before. Earlier
        // receivers stay plugged in, and the new target id keeps them apart.
        receiver = std::make_shared<hidsim::WirelessReceiverUnit>(payload);
        id = plugModel(P::airlet2Rx, receiver, "RX-" + std::to_string(++units));
        // n is 0 or 1 and shifts most commands: status 11 + n, forwarded writes 13 + n, name 15 +
        // n, presence 26 + n. Other requests name the slot from 1 instead, as n + 1: the 'U' query
        // and command 81.
        tx = std::make_unique<WirelessTxThruDevice>(*table, n);
        tx->target.set(id);
        tx->SetReportLength(payload == 27); // as the receiver object hands it down
        // Last, so that plugging, aiming and setting the length leave nothing in the log that a
        // test compares.
        backend.clearOutputLog();
        return *tx;
    }

    // Presets a property as if read from the unit, so no write goes out.
    template <typename Prop, typename V>
    void preset(Prop& property, V value)
    {
        // The flag must be up during the set, because the write slots look at it then. It is put
        // back to false rather than to its former value, so this cannot be nested inside another
        // stretch that relies on it.
        tx->updatingFromDevice = true;
        property.set(value);
        tx->updatingFromDevice = false;
    }

    // A transmitter that counts as present, with serial and version both non-zero so that its name
    // is read too. Tests change single fields of the copy they get.
    static TxState present(std::uint16_t product)
    {
        TxState s;
        s.serial = 305419896;
        s.version = 0x0213;
        s.productId = product;
        s.name = "Desk mic";
        s.lockMute = 1;
        s.battery = 60;
        return s;
    }

    std::shared_ptr<hidsim::WirelessReceiverUnit> receiver;
    int id = -1;
    // Counts the calls of make within one test, so that no serial is plugged twice.
    int units = 0;
    std::unique_ptr<WirelessTxThruDevice> tx;
};

// Each byte holds 0xA0 plus its own offset, so an expected value tells where the field lies:
// battery 0xB6 is offset 22, product id 0xB8B7 is offsets 23 and 24 with the low byte first. A
// field read from the wrong place shows the place it was read from.
TEST(ThruStatusParse, TakesEveryFieldFromItsBytesLittleEndian)
{
    std::array<std::uint8_t, 34> data {};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(0xA0 + i);
    const ThruStatus s = ThruStatus::parse(data.data(), data.size());
    EXPECT_EQ(s.serialNumber, 0xA3A2A1A0u);
    EXPECT_EQ(s.version, 0xA9A8);
    EXPECT_EQ(s.lockMute, 0xAE);
    EXPECT_EQ(s.backupFlag, 0xAF);
    EXPECT_EQ(s.parameter6, 0xB0);
    EXPECT_EQ(s.alwaysFlag, 0xB1);
    EXPECT_EQ(s.ledsBrightness, 0xB2);
    EXPECT_EQ(s.markerFlag, 0xB4);
    EXPECT_EQ(s.lavGain, 0xB5);
    EXPECT_EQ(s.battery, 0xB6);
    EXPECT_EQ(s.productId, 0xB8B7);
    EXPECT_EQ(s.levelmateMode, 0xB9);
    EXPECT_EQ(s.buttonFlag, 0xBA);
    EXPECT_EQ(s.levelmateLevel, 0xBB);
    EXPECT_EQ(s.timeoutAndHighPass, 0xBC);
}

// The source is all 0xFF, while the copy has zeros after the given length. Both parses must agree
// at every length from 0 to 34, so a field filled from beyond the length would show as FF against
// 0.
TEST(ThruStatusParse, FieldsPastTheBytesGivenReadZeroAndNothingPastThemIsRead)
{
    std::array<std::uint8_t, 34> data {};
    data.fill(0xFF);
    // Fields are compared as a list of numbers. A field added to ThruStatus has to be added here
    // as well, or its handling at short lengths goes unchecked.
    const auto asTuple = [](const ThruStatus& s) {
        return std::vector<unsigned> { s.serialNumber, s.version,        s.lockMute,          s.backupFlag,
                                       s.parameter6,   s.alwaysFlag,     s.ledsBrightness,    s.markerFlag,
                                       s.lavGain,      s.battery,        s.productId,         s.levelmateMode,
                                       s.buttonFlag,   s.levelmateLevel, s.timeoutAndHighPass };
    };
    for (std::size_t length = 0; length <= data.size(); ++length)
    {
        SCOPED_TRACE("length " + std::to_string(length));
        // Only the first length bytes exist: a copy holding them alone in a zeroed buffer.
        std::array<std::uint8_t, 34> cut {};
        std::copy_n(data.begin(), length, cut.begin());
        EXPECT_EQ(asTuple(ThruStatus::parse(data.data(), length)), asTuple(ThruStatus::parse(cut.data(), cut.size())));
    }
    // 24 bytes are offsets 0 to 23, which ends between the two bytes of the product id: the low
    // one is FF, the missing high one counts as 0.
    const ThruStatus partial = ThruStatus::parse(data.data(), 24); // product id's low byte only
    EXPECT_EQ(partial.productId, 0x00FF);
    // Length 0 must be honoured before the pointer is used, since there is nothing behind it.
    EXPECT_EQ(asTuple(ThruStatus::parse(nullptr, 0)), asTuple(ThruStatus {}));
}

// What one report length leaves in the properties that depend on the cut bytes. Everything else is
// expected to be the same for both lengths and is written out in the test.
struct PayloadCase
{
    std::size_t payload;
    // What bytes 25 on (cut from the short report) bring.
    WirelessTxDevice::RecordingModeType recording;
    // Automatic in both cases: the unit sends mode 0, and a missing byte reads as 0 too. The test
    // presets another mode, so the store is still visible.
    WirelessDevice::LevelmateMode levelmate;
    unsigned char level;
    HighPassFiltrable highPass;
    bool timeout;
};

// The test framework finds this by argument-dependent lookup and uses it to name the parameter in
// failure messages; it has to stay in the same namespace as PayloadCase.
void PrintTo(const PayloadCase& c, std::ostream* os)
{
    *os << c.payload << "-byte report";
}

// Joins the through-transmitter fixture, and with it the receiver and make(), to a parameter, so
// that one body runs for both payload lengths.
class StatusRecordTest : public ThroughTransmitterTest, public ::testing::WithParamInterface<PayloadCase>
{
};

// The reply starts with the echoed command and 'A', so a 27-byte report has room for record bytes
// 0 to 24. The Levelmate mode at offset 25 is the first one lost, followed by the button flag, the
// level and the filter byte, which then read as zero.
TEST_P(StatusRecordTest, EveryFieldReachesItsPropertyAndTheShortReportCutsBytes25On)
{
    const PayloadCase c = GetParam();
    auto& t = make(1, c.payload);
    // Values that differ from what the short report leaves, so a store of 0 shows.
    preset(t.levelmateMode, WirelessDevice::levelmateDynamic);
    preset(t.manualLevel, (unsigned char) 9);
    preset(t.highPassFilter, highPass75Hz);
    preset(t.timeoutEnabled, true);

    TxState s;
    s.serial = 305419896;
    s.version = 0x0213;
    s.productId = 95;
    s.lockMute = 1;
    // Backup, always and button flags are all on, so the result shows which one wins. With the
    // button flag present the mode is recordingButton; the short report loses that flag, and
    // always comes before backup.
    s.backupFlag = 1;
    s.parameter6 = 7;
    s.alwaysFlag = 1;
    s.leds = 254;
    s.lavGain = 1;
    s.battery = 77;
    s.levelmateMode = 0;
    s.buttonFlag = 1;
    s.levelmateLevel = 14;
    // Bit 0 is the time-out and the bits above it the filter: 0x05 is 1 + (2 << 1), so time-out on
    // and filter 2, which is 150 Hz.
    s.timeoutAndHighPass = 0x05; // time-out on, high pass 2
    receiver->setTransmitter(1, s);

    // With true the status is stored before Poll returns, so the properties are read without a
    // pump; with false it would be posted.
    EXPECT_TRUE(t.Poll(true));
    EXPECT_EQ(takeSent(), std::vector<Request> { param({ 12, 1, 0 }, c.payload) }) << "one read, nothing written";
    EXPECT_EQ(t.batteryLevel.get(), 77);
    EXPECT_EQ(t.txParameter6.get(), 7);
    EXPECT_EQ(t.ledsBrightness.get(), WirelessDevice::ledsMid);
    EXPECT_EQ(t.lavGain.get(), 1);
    EXPECT_EQ(t.productId.get(), 95);
    EXPECT_TRUE(t.lockMute.get());
    EXPECT_EQ(t.serialText.get(), "305419896");
    EXPECT_EQ(t.firmwareVersion.get(), FirmwareVersion::fromBytes(2, 1, 3));
    EXPECT_EQ(t.recordingMode.get(), c.recording);
    EXPECT_EQ(t.buttonMode.get(), WirelessDevice::buttonNone) << "lock-mute on, no marker, no record button";
    EXPECT_EQ(t.levelmateMode.get(), c.levelmate);
    EXPECT_EQ(t.manualLevel.get(), c.level);
    EXPECT_EQ(t.highPassFilter.get(), c.highPass);
    EXPECT_EQ(t.timeoutEnabled.get(), c.timeout);
    EXPECT_EQ(t.nameUnavailable.load(), 0);
    // The flag raised while storing must be down again, or later changes by the user would be
    // taken for values from the unit and not be sent.
    EXPECT_FALSE(t.updatingFromDevice);
}

INSTANTIATE_TEST_SUITE_P(Payloads, StatusRecordTest,
                         ::testing::Values(PayloadCase { 36, WirelessTxDevice::recordingButton,
                                                         WirelessDevice::levelmateAuto, 14, highPass150Hz, true },
                                           PayloadCase { 27, WirelessTxDevice::recordingAlways,
                                                         WirelessDevice::levelmateAuto, 0, highPassOff, false }),
                         [](const auto& info) { return std::to_string(info.param.payload) + "Bytes"; });

// The unit reports non-zero values for all of these, and the properties start non-zero too, so
// each zero seen here was stored because of the missing bytes. The recording mode is off because
// always and backup are not set and the button flag is cut away.
TEST_F(ThroughTransmitterTest, ShortReportStoresZeroForFilterAndTimeoutOnEveryProductThatHasThem)
{
    for (const std::uint16_t product : { 86, 95, 99 })
    {
        SCOPED_TRACE("product " + std::to_string(product));
        auto& t = make(0, 27);
        preset(t.highPassFilter, highPass150Hz);
        preset(t.timeoutEnabled, true);
        preset(t.manualLevel, (unsigned char) 9);
        auto s = present(product);
        s.timeoutAndHighPass = 0x07;
        s.levelmateLevel = 12;
        s.buttonFlag = 1;
        receiver->setTransmitter(0, s);
        ASSERT_TRUE(t.Poll(true));
        EXPECT_EQ(t.highPassFilter.get(), highPassOff);
        EXPECT_FALSE(t.timeoutEnabled.get());
        EXPECT_EQ(t.manualLevel.get(), 0);
        EXPECT_EQ(t.recordingMode.get(), WirelessTxDevice::recordingOff) << "never 3 from a short report";
        tx.reset();
    }
}

// 0x03 is time-out on plus filter 1, which is 75 Hz. A new object starts with the filter off and
// the time-out false, so for the products without them those starting values must survive the
// poll.
TEST_F(ThroughTransmitterTest, FilterAndTimeoutAreTakenOnlyForTheProductsThatHaveThem)
{
    struct Case
    {
        std::uint16_t product;
        bool taken;
    };
    for (const Case c : { Case { 86, true }, Case { 95, true }, Case { 99, true }, Case { 30, false },
                          Case { 41, false }, Case { 45, false } })
    {
        SCOPED_TRACE("product " + std::to_string(c.product));
        auto& t = make(0);
        auto s = present(c.product);
        s.timeoutAndHighPass = 0x03; // time-out on, high pass 1
        receiver->setTransmitter(0, s);
        ASSERT_TRUE(t.Poll(true));
        EXPECT_EQ(t.highPassFilter.get(), c.taken ? highPass75Hz : highPassOff);
        EXPECT_EQ(t.timeoutEnabled.get(), c.taken);
        tx.reset();
    }
}

// Each row feeds raw status flags to a new object and checks two derived modes and four switches.
// Recording mode goes by button flag, then always, then backup. Button mode is record where the
// record button is supported; otherwise marker 1 gives marker, marker 2 gives none, and without a
// marker lock-mute decides: 0 gives mute, 1 gives none.
TEST_F(ThroughTransmitterTest, ProductSetsTheFeatureSwitchesAndTheButtonAndRecordingModes)
{
    struct Case
    {
        std::uint16_t product;
        std::uint8_t lockMute, marker, button, always, backup;
        WirelessTxDevice::RecordingModeType recording;
        WirelessDevice::ButtonModeType buttonMode;
        bool third, writesBackup, recordButton, writesSecond;
    };
    using T = WirelessTxDevice;
    using D = WirelessDevice;
    // Product 45 has all three recording flags on to show that the button wins, and the first 110
    // row has always and backup on to show that always comes next. Product 99 with lock-mute 0
    // yields none where 95 and 68 yield mute, because its input is taken as 1.
    const Case cases[] = {
        // the button flag starts a recording only where the button can
        { 30, 1, 0, 1, 0, 0, T::recordingButton, D::buttonRecord, true, true, true, true },
        { 41, 1, 1, 1, 0, 0, T::recordingButton, D::buttonRecord, true, true, true, true },
        { 45, 0, 0, 1, 1, 1, T::recordingButton, D::buttonRecord, true, true, true, true },
        { 86, 1, 0, 1, 0, 0, T::recordingButton, D::buttonNone, true, false, false, true },
        { 95, 0, 0, 1, 0, 0, T::recordingButton, D::buttonMute, true, false, false, true },
        // the smallest professional transmitter: lock-mute input 1, no second command
        { 99, 0, 0, 0, 0, 0, T::recordingOff, D::buttonNone, true, false, false, false },
        { 99, 0, 1, 0, 0, 0, T::recordingOff, D::buttonMarker, true, false, false, false },
        // no button flag read for the other products, backup flag written
        { 68, 0, 0, 0, 0, 1, T::recordingBackup, D::buttonMute, false, true, false, true },
        { 110, 1, 1, 0, 1, 1, T::recordingAlways, D::buttonMarker, false, true, false, true },
        { 110, 1, 2, 0, 0, 0, T::recordingOff, D::buttonNone, false, true, false, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("product " + std::to_string(c.product) + " lock-mute " + std::to_string(c.lockMute) + " marker "
                     + std::to_string(c.marker));
        auto& t = make(0);
        auto s = present(c.product);
        s.lockMute = c.lockMute;
        s.markerFlag = c.marker;
        s.buttonFlag = c.button;
        s.alwaysFlag = c.always;
        s.backupFlag = c.backup;
        receiver->setTransmitter(0, s);
        ASSERT_TRUE(t.Poll(true));
        EXPECT_EQ(t.recordingMode.get(), c.recording);
        EXPECT_EQ(t.buttonMode.get(), c.buttonMode);
        EXPECT_EQ(t.readsThirdCommand, c.third);
        EXPECT_EQ(t.writesBackupCommand, c.writesBackup);
        EXPECT_EQ(t.recordButtonSupported, c.recordButton);
        EXPECT_EQ(t.writesSecondCommand, c.writesSecond);
        // The input of 1 used for product 99 goes into the button mode alone; the property keeps
        // the byte as reported, 0 in both of its rows.
        EXPECT_EQ(t.lockMute.get(), c.lockMute != 0) << "the stored lock-mute is the unit's byte";
        tx.reset();
    }
}

// Poll(false) answers true as soon as the reply is good, before any property has changed. A caller
// must not read the properties on the strength of that answer until the message thread has run.
TEST_F(ThroughTransmitterTest, PostedStatusIsAppliedOnTheMessageThread)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    ASSERT_TRUE(t.Poll(false));
    EXPECT_EQ(t.productId.get(), 0) << "not before the message thread runs it";
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(t.productId.get(), 95);
    EXPECT_EQ(t.batteryLevel.get(), 60);
}

// Both a status and a name are waiting in the queue when their object is destroyed. The pump then
// has to get through them without touching it.
TEST_F(ThroughTransmitterTest, PostedStatusForAnObjectGoneIsDropped)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    ASSERT_TRUE(t.Poll(false));
    ASSERT_TRUE(t.PollName());
    tx.reset();
    EXPECT_TRUE(testing_support::pumpPosted());
}

// Having no name to read is not a failure, so PollName answers true in all three cases. What
// differs is whether request 16, the name command of transmitter 1, goes out.
TEST_F(ThroughTransmitterTest, SerialOrVersionZeroMeansNoNameRead)
{
    struct Case
    {
        std::uint32_t serial;
        std::uint32_t version;
        bool readsName;
    };
    for (const Case c : { Case { 0, 0x0213, false }, Case { 305419896, 0, false }, Case { 305419896, 0x0213, true } })
    {
        SCOPED_TRACE("serial " + std::to_string(c.serial) + " version " + std::to_string(c.version));
        auto& t = make(1);
        auto s = present(95);
        s.serial = c.serial;
        s.version = c.version;
        receiver->setTransmitter(1, s);
        ASSERT_TRUE(t.Poll(true));
        // Drops the status read, so that the next comparison sees what PollName alone sent.
        takeSent();
        EXPECT_TRUE(t.PollName());
        EXPECT_EQ(takeSent(), c.readsName ? std::vector<Request> { param({ 16, 1, 0 }) } : std::vector<Request> {});
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.deviceName.get(), c.readsName ? "Desk mic" : "");
        tx.reset();
    }
}

// The suffix depends on the exact name together with the product: "Airlet" gains it on 95,
// "Vesper" on 86 and 95. Another case or a trailing space makes it an ordinary name, which is
// shown as it stands.
TEST_F(ThroughTransmitterTest, FactoryNamesGetTheTransmitterSuffixOnTheirProducts)
{
    struct Case
    {
        std::uint16_t product;
        const char* unitName;
        const char* shown;
    };
    const Case cases[] = {
        { 95, "Airlet", "Airlet TX" }, { 86, "Airlet", "Airlet" },   { 86, "Vesper", "Vesper TX" },
        { 95, "Vesper", "Vesper TX" }, { 99, "Vesper", "Vesper" },   { 30, "Airlet", "Airlet" },
        { 95, "airlet", "airlet" },    { 95, "Airlet ", "Airlet " }, { 95, "Podium", "Podium" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.unitName) + " on " + std::to_string(c.product));
        auto& t = make(0);
        auto s = present(c.product);
        s.name = c.unitName;
        receiver->setTransmitter(0, s);
        ASSERT_TRUE(t.Poll(false));
        // Called while the status is still waiting to be applied. The name is read all the same,
        // so the decision rests on what the poll received and not on the stored properties.
        ASSERT_TRUE(t.PollName());
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.deviceName.get(), c.shown);
        EXPECT_EQ(takeSent(), (std::vector<Request> { param({ 11, 1, 0 }), param({ 15, 1, 0 }) }))
            << "the stored name is not written back";
        tx.reset();
    }
}

// The good status before it matters: without serial and version PollName would skip the read and
// answer true. The fault then leaves two bytes, the echo and 'A', with no name behind them.
TEST_F(ThroughTransmitterTest, FailedNameReadAnswersFalseAndKeepsTheName)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    preset(t.deviceName, juce::String("Before"));
    ASSERT_TRUE(t.Poll(true));
    receiver->addFault(Fault::shortReply(2).onlyFor(15));
    EXPECT_FALSE(t.PollName());
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(t.deviceName.get(), "Before");
}

// No transmitter is set on the receiver, so every status read finds the slot empty. The first poll
// sends the read and the notice, the second just the read: [11], [26], [11] for transmitter 0 and
// [12], [27], [12] for transmitter 1.
TEST_F(ThroughTransmitterTest, AbsentTransmitterGetsOneNoticeUntilItIsFoundPresentAgain)
{
    for (const int n : { 0, 1 })
    {
        SCOPED_TRACE("transmitter " + std::to_string(n));
        auto& t = make(n);
        const std::uint8_t notice = std::uint8_t(26 + n);
        const std::uint8_t status = std::uint8_t(11 + n);
        EXPECT_FALSE(t.Poll(true));
        EXPECT_FALSE(t.Poll(true));
        EXPECT_EQ(takeSent(),
                  (std::vector<Request> { param({ status, 1, 0 }), param({ notice, 0, 0 }), param({ status, 1, 0 }) }));
        EXPECT_EQ(receiver->presenceCommands(n), 1);
        EXPECT_EQ(t.productId.get(), 0);

        // Found present, then gone: one notice more. Its absence published
        // after the notice went is no new absence.
        t.presenceReset.set(true);
        // Raising presenceReset permits one more notice, and the two polls together send just that
        // one. Lowering it again afterwards permits none, so the count stays at 2.
        EXPECT_FALSE(t.Poll(true));
        EXPECT_FALSE(t.Poll(true));
        EXPECT_EQ(receiver->presenceCommands(n), 2);
        t.presenceReset.set(false);
        EXPECT_FALSE(t.Poll(true));
        EXPECT_EQ(receiver->presenceCommands(n), 2);
        tx.reset();
    }
}

// 130 polls reach the second keep-alive at 122 but not a third, which would fall on 183. The
// transmitter is present throughout; otherwise the absence notice, which is the same request [27,
// 0, 0], would be counted as well.
TEST_F(ThroughTransmitterTest, KeepAliveGoesOutOnEvery61stPollWhenAsked)
{
    for (const bool keepAlive : { false, true })
    {
        SCOPED_TRACE(keepAlive ? "with keep-alive" : "without");
        auto& t = make(1);
        t.sendKeepAlive = keepAlive ? 1 : 0;
        receiver->setTransmitter(1, present(95));
        std::vector<int> noticeAt;
        for (int poll = 1; poll <= 130; ++poll)
        {
            ASSERT_TRUE(t.Poll(true));
            for (const auto& r : takeSent())
                if (r == param({ 27, 0, 0 }))
                    noticeAt.push_back(poll);
        }
        const std::vector<int> expected = keepAlive ? std::vector<int> { 61, 122 } : std::vector<int> {};
        EXPECT_EQ(noticeAt, expected);
        tx.reset();
    }
}

// A status that ends early is refused as a whole here, although the parser itself would fill the
// gaps with zeros. With 20 bytes, 18 remain after the echo and 'A', too few for the record, and
// nothing of it may be stored.
TEST_F(ThroughTransmitterTest, ShortOrRefusedStatusFailsTheReadAndStoresNothing)
{
    struct Case
    {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        { "echo only", Fault::shortReply(1) },
        { "echo and 'A' without data", Fault::shortReply(2) },
        { "ends inside the record", Fault::shortReply(20) },
        { "'N' for 'A'", Fault::negative() },
        { "wrong echo", Fault::wrongEcho() },
        { "past the time-out", Fault::delay(2500) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& t = make(0);
        receiver->setTransmitter(0, present(95));
        // The table is const, so the fault is copied before it is narrowed to command 11.
        receiver->addFault(Fault(c.fault).onlyFor(11));
        EXPECT_FALSE(t.Poll(true));
        EXPECT_EQ(t.productId.get(), 0);
        EXPECT_EQ(t.batteryLevel.get(), 0);
        // The presence command is for a slot reported empty. A reply that failed says nothing
        // about the slot, so it must not send one.
        EXPECT_EQ(receiver->presenceCommands(0), 0) << "a failed read is no absent transmitter";
        tx.reset();
    }
}

// The pause counts from the failure, and polls made during it do not extend it: the one at 1100 ms
// answers false, yet the one at 1150 ms is taken. The end of the pause is inclusive.
TEST_F(ThroughTransmitterTest, AfterAFailedStatusReadStatusesAreIgnoredFor1150ms)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    receiver->addFault(Fault::drop().onlyFor(11));
    EXPECT_FALSE(t.Poll(true));
    // Taken after the poll, because waiting for the lost reply may itself have moved the clock.
    const std::int64_t failed = clock.nowMs();

    clock.advance(1100);
    EXPECT_FALSE(t.Poll(true)) << "answered, but within the pause";
    EXPECT_EQ(t.productId.get(), 0);

    // The rest is worked out from the current time instead of a flat 50 ms, so any time the
    // previous poll used does not push this one past the edge.
    clock.advance(failed + 1150 - clock.nowMs());
    EXPECT_TRUE(t.Poll(true));
    EXPECT_EQ(t.productId.get(), 95);
}

// The wall clock moved back or forward during the pause: statuses are still
// ignored until the pause has run on the monotonic clock, and taken after.
TEST_F(ThroughTransmitterTest, PauseIsMeasuredOnTheMonotonicClockNotWallTime)
{
    // A pause kept in wall time would go wrong in both directions: set back an hour, it would last
    // an hour longer; set forward a day, it would be over at once. The monotonic time must not
    // notice either.
    const std::int64_t hour = 3'600'000, day = 24 * hour;
    for (const std::int64_t jump : { -hour, -day, day })
    {
        SCOPED_TRACE(jump);
        auto& t = make(0);
        receiver->setTransmitter(0, present(95));
        receiver->addFault(Fault::drop().onlyFor(11));
        EXPECT_FALSE(t.Poll(true));
        const std::int64_t failed = clock.nowMs();
        // Moves the wall time alone; nowMs, on which the pause and the expectations are based,
        // runs on undisturbed.
        clock.manualClock().setWallMs(clock.wallMs() + jump);
        clock.advance(1100);
        EXPECT_FALSE(t.Poll(true)) << "within the pause";
        EXPECT_EQ(t.productId.get(), 0);
        clock.advance(failed + 1150 - clock.nowMs());
        EXPECT_TRUE(t.Poll(true));
        EXPECT_EQ(t.productId.get(), 95);
        tx.reset();
    }
}

// If "no failure yet" were kept as a failure at time 0, a clock still below 1150 ms would look
// like a running pause and the first status would be lost. The assertion makes sure the clock is
// that early.
TEST_F(ThroughTransmitterTest, StatusReadAtTheStartOfTheClockIsNotPaused)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    ASSERT_LT(clock.nowMs(), 1150);
    EXPECT_TRUE(t.Poll(true)) << "no failure yet";
}

// A status read around a write may still carry the old value and would undo the change on screen,
// so one is skipped. Poll still answers true, since the transmitter did reply. The battery shows
// the outcome: 0 while skipped, 10 once taken.
TEST_F(ThroughTransmitterTest, AWriteInFlightSkipsTheNextStatusOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(WirelessTxThruDevice&)> write;
    };
    // The first eight cases mark the fence directly, as a write would, and name the base because
    // several bases have a readFence of their own. The next two go through the property and its
    // real write.
    const Case cases[] = {
        { "recording mode", [](auto& t) { t.WirelessRecMode::readFence.wrote(); } },
        { "button mode", [](auto& t) { t.WirelessButtonMode::readFence.wrote(); } },
        { "lock-mute", [](auto& t) { t.WirelessSedgeLockMute::readFence.wrote(); } },
        { "Levelmate", [](auto& t) { t.WirelessLevelmate::readFence.wrote(); } },
        { "LEDs", [](auto& t) { t.WirelessLEDsBrightness::readFence.wrote(); } },
        { "lav gain", [](auto& t) { t.WirelessLavGain::readFence.wrote(); } },
        { "high pass", [](auto& t) { t.WirelessHpf::readFence.wrote(); } },
        { "time-out", [](auto& t) { t.WirelessTimeoutEnabled::readFence.wrote(); } },
        { "parameter 6", [](auto& t) { t.txParameter6.set(5); } },
        { "noise reduction", [](auto& t) { t.noiseReduction.set(WirelessDevice::noiseReductionHigh); } },
        { "all at once",
          [](auto& t) {
              // Three writes pending together cost one status, not three: the same poll clears all
              // of their marks.
              t.WirelessRecMode::readFence.wrote();
              t.WirelessTimeoutEnabled::readFence.wrote();
              t.txParameter6.set(5);
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& t = make(0);
        receiver->setTransmitter(0, present(95));
        c.write(t);
        auto s = present(95);
        s.battery = 10;
        receiver->setTransmitter(0, s);
        EXPECT_TRUE(t.Poll(false)) << "the transmitter is there";
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.batteryLevel.get(), 0) << "skipped";
        EXPECT_TRUE(t.Poll(false));
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.batteryLevel.get(), 10) << "the next one is taken";
        tx.reset();
    }
}

// Each change is checked twice, as the request on the wire and as the state the receiver's model
// then holds for that slot, so both the addressing and the meaning are covered for either
// transmitter.
TEST_F(ThroughTransmitterTest, ForwardedWritesAddressTheTransmitterThroughTheReceiver)
{
    for (const int n : { 0, 1 })
    {
        SCOPED_TRACE("transmitter " + std::to_string(n));
        auto& t = make(n);
        // Polling is on beforehand so that the stop request can be seen to turn it off.
        t.pollingActive.set(true);
        const std::uint8_t through = std::uint8_t(13 + n);

        t.deviceName.set("Lectern");
        // A name has a command of its own, 15 + n; the 0 after it marks a write, and the
        // characters follow without a length, ended by the padding.
        std::vector<std::uint8_t> name { std::uint8_t(15 + n), 0, 'L', 'e', 'c', 't', 'e', 'r', 'n' };
        EXPECT_EQ(takeSent(), std::vector<Request> { param(name) });
        EXPECT_EQ(receiver->transmitter(n).name, "Lectern");

        t.deviceClock.set(0x6543210Fu);
        // The clock's second byte shifts with the transmitter as well: [13, 6, ...] for the first
        // and [14, 7, ...] for the second. Parameter 6 and the stop request use the same second
        // byte, 24 and 30, for both.
        std::vector<std::uint8_t> clockWrite { through, std::uint8_t(6 + n) };
        for (auto b : le32(0x6543210Fu))
            clockWrite.push_back(b);
        EXPECT_EQ(takeSent(), std::vector<Request> { param(clockWrite) });
        EXPECT_EQ(receiver->transmitter(n).clock, 0x6543210Fu);

        t.txParameter6.set(2);
        EXPECT_EQ(takeSent(), std::vector<Request> { param({ through, 24, 2 }) });
        EXPECT_EQ(receiver->transmitter(n).parameter6, 2);

        t.noiseReduction.set(WirelessDevice::noiseReductionLow);
        // Noise reduction does not use the 13 + n command: it goes to 81 with the slot counted
        // from 1, and the low setting travels as 3.
        EXPECT_EQ(takeSent(), std::vector<Request> { param({ 81, std::uint8_t(n + 1), 3 }) });
        EXPECT_EQ(receiver->transmitter(n).noiseReduction, 3);

        t.stopRequest.set(true);
        EXPECT_EQ(takeSent(), std::vector<Request> { param({ through, 30, 1 }) });
        EXPECT_EQ(receiver->stopRequests(n), 1);
        EXPECT_FALSE(t.pollingActive.get());
        t.stopRequest.set(false);
        EXPECT_TRUE(sent().empty()) << "only the request is sent, not its end";
        tx.reset();
    }
}

// The flag holds back four of the five changes, because they would just echo what the unit
// reported. A stop is a command rather than a stored value, so it must go out even in the middle
// of an update.
TEST_F(ThroughTransmitterTest, WhileStoringFromTheDeviceOnlyTheStopRequestIsSent)
{
    auto& t = make(0);
    t.updatingFromDevice = true;
    t.deviceName.set("Quiet");
    t.deviceClock.set(1234);
    t.txParameter6.set(4);
    t.noiseReduction.set(WirelessDevice::noiseReductionHigh);
    t.stopRequest.set(true);
    t.updatingFromDevice = false;
    EXPECT_EQ(takeSent(), std::vector<Request> { param({ 13, 30, 1 }) });
}

// The poll still reads and answers true, since the transmitter replied, but its status is dropped.
// Once the request is withdrawn the next status is applied, with no pause as after a failure.
TEST_F(ThroughTransmitterTest, WhileAStopIsRequestedStatusesAreNotApplied)
{
    auto& t = make(0);
    receiver->setTransmitter(0, present(95));
    t.stopRequest.set(true);
    EXPECT_TRUE(t.Poll(true));
    EXPECT_EQ(t.productId.get(), 0);
    t.stopRequest.set(false);
    EXPECT_TRUE(t.Poll(true));
    EXPECT_EQ(t.productId.get(), 95);
}

// The length set for reading applies to writes too: a 27-byte receiver gets [14, 24, 1] padded to
// 27 bytes instead of 36.
TEST_F(ThroughTransmitterTest, ShortReportWritesAreOfTheShortPayload)
{
    auto& t = make(1, 27);
    t.txParameter6.set(1);
    EXPECT_EQ(takeSent(), std::vector<Request> { param({ 14, 24, 1 }, 27) });
}

// Unlike a transmitter plugged in alone, one behind a receiver gets its values from the status
// polls, so neither synchronising nor the start of polling may send anything by itself.
TEST_F(ThroughTransmitterTest, SynchronisingReadsNothing)
{
    auto& t = make(0);
    t.SyncWithDevice();
    t.pollingActive.set(true);
    EXPECT_TRUE(sent().empty());
}

// --- the smallest system's transmitters -------------------------------------

class MicroTransmitterTest : public ThroughTransmitterTest
{
protected:
    static TxState micro(std::uint8_t mode)
    {
        TxState s;
        s.productId = 105;
        // The version is taken from the low word as one byte and two half-bytes: 0x03, then 0 and
        // 4. The 1 in the high word must not show up in the result.
        s.version = 0x00010304; // low word 0x0304: 3.0.4
        s.battery = 42;
        s.ledCode = 1;
        s.noiseReduction = mode;
        return s;
    }

    // The slot is counted from 1 in this query, so transmitter 0 asks ['U', 1].
    static Request microRequest(int n) { return update({ 'U', std::uint8_t(n + 1) }); }
};

// The three switches are turned on first, because a fresh object would not show that the status
// turns them off. The order of the checks matters: nameUnavailable is already set when PollMicro
// returns, while the properties wait for the pump.
TEST_F(MicroTransmitterTest, StatusComesFromTheUQueryOfItsSlot)
{
    for (const int n : { 0, 1 })
    {
        SCOPED_TRACE("transmitter " + std::to_string(n));
        auto& t = make(n);
        t.readsThirdCommand = true;
        t.writesBackupCommand = true;
        t.recordButtonSupported = true;
        receiver->setTransmitter(n, micro(6));

        EXPECT_TRUE(t.PollMicro(false));
        EXPECT_EQ(takeSent(), std::vector<Request> { microRequest(n) });
        EXPECT_EQ(t.nameUnavailable.load(), 1);
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_TRUE(t.usesLedCommand61);
        EXPECT_EQ(t.productId.get(), 105);
        EXPECT_EQ(t.serialText.get(), "FFFFFFFF");
        EXPECT_EQ(t.batteryLevel.get(), 42);
        EXPECT_EQ(t.ledsBrightness.get(), WirelessDevice::ledsMid);
        EXPECT_EQ(t.noiseReduction.get(), WirelessDevice::noiseReductionHigh);
        EXPECT_EQ(t.firmwareVersion.get(), FirmwareVersion::fromBytes(3, 0, 4));
        EXPECT_FALSE(t.readsThirdCommand);
        EXPECT_FALSE(t.writesBackupCommand);
        EXPECT_FALSE(t.recordButtonSupported);
        EXPECT_TRUE(sent().empty()) << "nothing stored is sent back";
        // With the name marked as unavailable PollName answers true without sending anything, so
        // the caller does not take it for a failed read.
        EXPECT_TRUE(t.PollName()) << "no name to read";
        EXPECT_TRUE(sent().empty());
        tx.reset();
    }
}

// The preset 77 is none of the four mapped values, so an unknown code that was mapped to anything
// would be noticed.
TEST_F(MicroTransmitterTest, LedCodesMapToBrightnessAndUnknownCodesLeaveIt)
{
    struct Case
    {
        std::uint8_t code;
        WirelessDevice::LEDsBrightnessType shown;
    };
    using D = WirelessDevice;
    const auto before = D::LEDsBrightnessType(77); // none of the mapped values
    for (const Case c : { Case { 0, D::ledsBright }, Case { 1, D::ledsMid }, Case { 2, D::ledsLow },
                          Case { 3, D::ledsLowest }, Case { 4, before }, Case { 255, before } })
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        auto& t = make(0);
        preset(t.ledsBrightness, before);
        auto s = micro(0);
        s.ledCode = c.code;
        receiver->setTransmitter(0, s);
        ASSERT_TRUE(t.PollMicro(true));
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.ledsBrightness.get(), c.shown);
        tx.reset();
    }
}

// Modes 0, 3 and 6 are accepted. Any other makes the poll send [81, 2, 0] right away, before the
// message thread runs, which puts the unit back to 0; slot 2 is transmitter 1.
TEST_F(MicroTransmitterTest, NoiseModeOutsideTheValidOnesIsResetOnTheUnit)
{
    for (const std::uint8_t mode : { 0, 3, 6, 1, 5, 7, 255 })
    {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const bool valid = mode == 0 || mode == 3 || mode == 6;
        auto& t = make(1);
        receiver->setTransmitter(1, micro(mode));
        EXPECT_TRUE(t.PollMicro(false));
        auto expected = std::vector<Request> { microRequest(1) };
        if (!valid)
            expected.push_back(param({ 81, 2, 0 }));
        EXPECT_EQ(takeSent(), expected);
        EXPECT_EQ(receiver->transmitter(1).noiseReduction, valid ? mode : 0);
        tx.reset();
    }
}

// The micro transmitters' poll pauses 750 ms after a failed query, on the
// monotonic clock whatever the wall clock does meanwhile.
TEST_F(MicroTransmitterTest, PollPauseIsMeasuredOnTheMonotonicClockNotWallTime)
{
    // The same three wall-clock jumps as for the receiver's status pause, here against the 750 ms
    // that follow a failed 'U' query.
    const std::int64_t hour = 3'600'000, day = 24 * hour;
    for (const std::int64_t jump : { -hour, -day, day })
    {
        SCOPED_TRACE(jump);
        auto& t = make(0);
        receiver->setTransmitter(0, micro(0));
        receiver->addFault(Fault::drop().onlyFor('U'));
        EXPECT_FALSE(t.PollMicro(false));
        const std::int64_t failed = clock.nowMs();
        clock.manualClock().setWallMs(clock.wallMs() + jump);
        clock.advance(failed + 700 - clock.nowMs());
        EXPECT_FALSE(t.PollMicro(false)) << "within the pause";
        // PollMicro(false) posts what it stores, so the queue has to be run before a product id of
        // 0 proves that nothing was taken.
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.productId.get(), 0);
        clock.advance(failed + 750 - clock.nowMs());
        EXPECT_TRUE(t.PollMicro(false));
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.productId.get(), 105);
        tx.reset();
    }
}

// In all cases but the first a good transmitter sits in the slot, so the fault alone explains the
// false answer. The query waits far less than a status read does: a reply after 300 ms is already
// too late.
TEST_F(MicroTransmitterTest, EmptySlotOrFailedQueryAnswersFalseAndStoresNothing)
{
    struct Case
    {
        const char* name;
        std::optional<Fault> fault;
    };
    const Case cases[] = {
        { "no transmitter", std::nullopt },
        { "no reply", Fault::drop() },
        { "reply after the 250 ms", Fault::delay(300) },
        { "refused", Fault::negative() },
        { "echo only", Fault::shortReply(1) },
        { "write fails", Fault::writeFailure() },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& t = make(0);
        if (c.fault)
        {
            receiver->setTransmitter(0, micro(0));
            receiver->addFault(Fault(*c.fault).onlyFor('U'));
        }
        const std::int64_t before = clock.nowMs();
        EXPECT_FALSE(t.PollMicro(false));
        // The extra 10 ms leave room for the steps in which the clock moves while waiting.
        EXPECT_LE(clock.nowMs() - before, 260) << "waits 250 ms at most";
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.productId.get(), 0);
        tx.reset();
    }
}

// Here a reply that ends early is still taken, unlike the status record, which fails as a whole.
// The preset battery of 99 drops to 0, which shows that the missing field was stored as zero and
// not left alone. The product id arrives even so.
TEST_F(MicroTransmitterTest, ShortReplyReadsMissingFieldsAsZero)
{
    auto& t = make(0);
    receiver->setTransmitter(0, micro(6));
    preset(t.batteryLevel, (unsigned char) 99);
    receiver->addFault(Fault::shortReply(6).onlyFor('U')); // the version word only
    EXPECT_TRUE(t.PollMicro(false));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(t.productId.get(), 105);
    EXPECT_EQ(t.batteryLevel.get(), 0);
    EXPECT_EQ(t.noiseReduction.get(), WirelessDevice::noiseReductionOff);
}

// As with the status pause, the poll at 700 ms does not restart the wait, and at exactly 750 ms
// the status is taken again.
TEST_F(MicroTransmitterTest, AfterAFailedQueryStatusesAreIgnoredFor750ms)
{
    auto& t = make(0);
    receiver->setTransmitter(0, micro(0));
    receiver->addFault(Fault::drop().onlyFor('U'));
    EXPECT_FALSE(t.PollMicro(false));
    const std::int64_t failed = clock.nowMs();
    clock.advance(700);
    EXPECT_FALSE(t.PollMicro(false));
    clock.advance(failed + 750 - clock.nowMs());
    EXPECT_TRUE(t.PollMicro(false));
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(t.productId.get(), 105);
}

// A pending write is used up by the one status it skips, whereas a stop request keeps blocking for
// as long as it is set. Both answer true, since the unit replied.
TEST_F(MicroTransmitterTest, PendingLevelmateLedsOrParameter6SkipTheStatusOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(WirelessTxThruDevice&)> write;
    };
    const Case cases[] = {
        { "Levelmate", [](auto& t) { t.WirelessLevelmate::readFence.wrote(); } },
        { "LEDs", [](auto& t) { t.WirelessLEDsBrightness::readFence.wrote(); } },
        { "noise reduction", [](auto& t) { t.noiseReduction.set(WirelessDevice::noiseReductionLow); } },
        { "stop requested", [](auto& t) { t.stopRequest.set(true); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& t = make(0);
        receiver->setTransmitter(0, micro(0));
        c.write(t);
        EXPECT_TRUE(t.PollMicro(false));
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.productId.get(), 0) << "skipped";
        // Needed for the last case, which would otherwise go on skipping; for the others the value
        // is already false.
        t.stopRequest.set(false);
        EXPECT_TRUE(t.PollMicro(false));
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(t.productId.get(), 105);
        tx.reset();
    }
}

} // namespace

} // namespace wireless_tx_device_tests
