// The second-generation receiver and transmitter, the filmmaker kit and the
// interview microphone on simulated units: the report length by firmware,
// what each tick and synchronisation asks in order and stores without a
// write back, the receiver's keep-alive on its transmitters, the interview
// microphone's own settings both ways, and bad replies that keep the values
// until the next exchange reads them. Ticks run inside advance() of the
// stepping clock; posted values land with pumpPosted().
#include "devices/wireless/Airlet2Devices.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/devices/wireless/WirelessTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/WirelessReceiverUnit.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace wireless_test;
namespace P = ProductIds;
using Fault = hidsim::RequestReplyModel::Fault;
using hidsim::badReplies;
using testing_support::pumpPosted;
using Rec = WirelessTxDeviceTypes;

Requests reads(std::initializer_list<std::uint8_t> commands)
{
    Requests out;
    for (auto c : commands)
        out.push_back(read(c));
    return out;
}
Request toggleQuery()
{
    return padded(1, { 'B' }, 16);
}
Requests concat(Requests a, const Requests& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TxState presentTransmitter(const std::string& name)
{
    return wireless_test::presentTransmitter(P::airlet2Tx, 4242, 0x0233, 70, name);
}

// Firmware 2.4.0 as the table reads the release number: past the short-report threshold.
constexpr std::uint16_t currentRelease = 0x0240;

class Airlet2DevicesTest : public WirelessBench
{
protected:
    // Well past the origin, so no through-transmitter counts a failure at 0 as recent.
    Airlet2DevicesTest() : WirelessBench(1'000'000) {}
    ~Airlet2DevicesTest() override { device.reset(); }

    // Plugs model as productId and answers its device id.
    int plug(std::uint16_t productId, std::shared_ptr<hidsim::WirelessUnit> model,
             std::uint16_t release = currentRelease, std::uint16_t vendorId = makerUsbVendorId)
    {
        return plugModel(productId, std::move(model), "A2-" + std::to_string(++plugged),
                         { .vendorId = vendorId, .releaseNumber = release });
    }

    std::shared_ptr<hidsim::WirelessReceiverUnit> receiverUnit(std::size_t payload = 36, bool transmitters = true)
    {
        auto unit = std::make_shared<hidsim::WirelessReceiverUnit>(payload);
        if (transmitters)
        {
            unit->setTransmitter(0, presentTransmitter("Left"));
            unit->setTransmitter(1, presentTransmitter("Right"));
        }
        return unit;
    }

    template <typename Model, typename... Args>
    Model& make(Args... args)
    {
        device.reset();
        auto object = std::make_unique<Model>(*table, args...);
        Model& ref = *object;
        device = std::move(object);
        return ref;
    }

    // Re-targets the device at id, so it synchronises again.
    void resync(int id)
    {
        device->target.set(-1);
        device->target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    }

    // What the unit still sends of a bad exchange arrives; a unit that left
    // comes back and is targeted again.
    void recover(hidsim::WirelessUnit& unit, bool unplugged, int id)
    {
        clock.advance(3000);
        ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
        unit.clearFaults();
        if (unplugged)
            replugAndAim(*device, id);
    }

    Requests sent() const { return requestsSent(backend); }
    Requests takeSent() { return taken(sent()); }
    // The report-9 reads ([c, 1, i]) and writes among sent().
    Requests readsSent() const { return readsAmong(sent()); }
    Requests writesSent() const { return writesAmong(sent()); }

    void startPolling() { WirelessBench::startPolling(*device); }
    template <typename Fn>
    void quietly(Fn fn)
    {
        asFromDevice(*device, fn);
    }

    int plugged = 0;
    std::unique_ptr<WirelessDevice> device;
};

// --- report length ---------------------------------------------------------------

TEST_F(Airlet2DevicesTest, TheSecondGenerationTakesShortReportsBelowTwoThreeThree)
{
    struct Case
    {
        const char* name;
        bool receiver;
        std::uint16_t release; // major.minor.patch as nibbles under the major byte
        std::size_t payload;
    };
    const std::vector<Case> cases {
        { "receiver 2.3.2", true, 0x0232, 27 },      { "receiver 2.3.3", true, 0x0233, 36 },
        { "transmitter 2.3.2", false, 0x0232, 27 },  { "transmitter 2.3.3", false, 0x0233, 36 },
        { "transmitter 2.2.15", false, 0x022F, 27 }, { "transmitter 2.4.0", false, 0x0240, 36 },
        { "receiver 1.15.15", true, 0x01FF, 27 },    { "receiver 3.0.0", true, 0x0300, 36 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<hidsim::WirelessUnit> unit;
        if (c.receiver)
            unit = receiverUnit(c.payload);
        else
            unit = std::make_shared<hidsim::WirelessUnit>(c.payload);
        unit->setTakesOnlyItsPayloadLength(true);
        unit->setByte(0, 42);
        const int id = plug(c.receiver ? P::airlet2Rx : P::airlet2Tx, unit, c.release);
        backend.clearOutputLog();
        if (c.receiver)
            make<Airlet2Rx>(false);
        else
            make<Airlet2Tx>();
        device->target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";

        EXPECT_EQ(device->reportLength(), c.payload);
        if (c.receiver)
        {
            for (auto& tx : static_cast<Airlet2Rx&>(*device).throughTransmitters)
            {
                EXPECT_EQ(tx->reportLength(), c.payload);
            }
        }
        const auto log = sent();
        ASSERT_FALSE(log.empty());
        for (const auto& r : log)
        {
            if (r.report == 9)
            {
                EXPECT_EQ(r.bytes.size(), c.payload) << r;
            }
        }
        EXPECT_EQ(device->batteryLevel.get(), 42) << "a unit that takes only its own length answered";
        device.reset();
    }
}

TEST_F(Airlet2DevicesTest, TheMajorNumberIsTheLowByteOfThePackedVersion)
{
    struct Case
    {
        std::uint32_t packed; // major | minor << 8 | patch << 16
        bool shortReports;
    };
    const std::vector<Case> cases {
        { 0x020302, true },  // 2.3.2
        { 0x030302, false }, // 2.3.3
        { 0x000302, true },  // 2.3.0
        { 0x000203, false }, // 3.2.0: read the other way round it would be 2.3.0
        { 0xFF0202, true },  // 2.2.255
        { 0x000400, true },  // 0.4.0
        { 0x000001, true },  // 1.0.0
        { 0x000003, false }, // 3.0.0
    };
    Airlet2Rx rx(*table, false);
    Airlet2Tx tx(*table);
    CorvidIIRx corvidRx(*table, false);
    CorvidIITx corvidTx(*table);
    Sedge sedge(*table);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(rx.UsesShortReports(c.packed), c.shortReports);
        EXPECT_EQ(tx.UsesShortReports(c.packed), c.shortReports);
        EXPECT_FALSE(corvidRx.UsesShortReports(c.packed)) << "never";
        EXPECT_FALSE(corvidTx.UsesShortReports(c.packed)) << "never";
        EXPECT_FALSE(sedge.UsesShortReports(c.packed)) << "never";
    }
}

// --- second-generation receiver ----------------------------------------------------

TEST_F(Airlet2DevicesTest, ReceiverTickAddsTheBacklightReadToTheReceiverTick)
{
    auto unit = receiverUnit();
    unit->setByte(4, 9);
    const int id = plug(P::airlet2Rx, unit);
    auto& rx = make<Airlet2Rx>(false);
    rx.target.set(id);
    startPolling();
    unit->setByte(4, 12);
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(readsSent(), reads({ 0, 1, 5, 6, 11, 15, 12, 16, 4 }));
    EXPECT_EQ(rx.backlight.get(), 12);
    EXPECT_EQ(writesSent(), Requests {}) << "nothing read is written back";
}

TEST_F(Airlet2DevicesTest, ReceiverTickThatFailsInTheReceiverBaseDoesNotAskTheBacklight)
{
    auto unit = receiverUnit();
    unit->setByte(4, 3);
    const int id = plug(P::airlet2Rx, unit);
    auto& rx = make<Airlet2Rx>(false);
    rx.target.set(id);
    startPolling();
    unit->setByte(4, 5);
    unit->addFault(Fault::negative().onlyFor(6)); // the output-mode read fails the receiver's poll
    backend.clearOutputLog();
    tick();
    const auto asked = readsSent();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), read(4)), 0) << asked.size() << " reads";
    EXPECT_EQ(rx.backlight.get(), 3);
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(readsSent().back(), read(4));
    EXPECT_EQ(rx.backlight.get(), 5);
}

TEST_F(Airlet2DevicesTest, ReceiverSynchronisationReadsButtonModeThenSafetyChannelAfterTheBase)
{
    struct Case
    {
        bool forceSplit;
        Requests base; // its own poll (this model's, so with the backlight), name, toggle
    };
    const std::vector<Case> cases {
        { false, concat(reads({ 0, 1, 5, 6, 11, 15, 12, 16, 4, 3 }), { toggleQuery() }) },
        // The held split: no output-mode read, and the split set last.
        { true, concat(reads({ 0, 1, 5, 11, 15, 12, 16, 4, 3 }), { toggleQuery(), param({ 20, 0, 1 }) }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.forceSplit ? "split held" : "split free");
        auto unit = receiverUnit();
        unit->setByte(4, 7);
        unit->setByte(10, 1);
        unit->setByte(7, 2);
        unit->setText(3, "Desk");
        const int id = plug(P::airlet2Rx, unit);
        auto& rx = make<Airlet2Rx>(c.forceSplit);
        backend.clearOutputLog();
        rx.target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
        EXPECT_EQ(sent(), concat(c.base, reads({ 10, 7 })));
        EXPECT_EQ(rx.buttonMode.get(), WirelessDevice::buttonMarker);
        EXPECT_EQ(rx.safetyChannel.get(), 2);
        EXPECT_EQ(rx.backlight.get(), 7);
        EXPECT_EQ(rx.deviceName.get(), "Desk");
        EXPECT_FALSE(rx.updatingFromDevice);
        const auto written = unit->parameterWrites();
        EXPECT_EQ(written.size(), c.forceSplit ? 1u : 0u) << "nothing read is written back";
        device.reset();
    }
}

TEST_F(Airlet2DevicesTest, ReceiverButtonModeIsTheMarkerFlagAndRecordIsSupported)
{
    struct Case
    {
        std::uint8_t marker;
        WirelessDevice::ButtonModeType mode;
    };
    auto unit = receiverUnit();
    const int id = plug(P::airlet2Rx, unit);
    auto& rx = make<Airlet2Rx>(false);
    EXPECT_TRUE(rx.recordButtonSupported);
    EXPECT_EQ(rx.variant, 0);
    EXPECT_EQ(rx.markerCommand, 10);
    EXPECT_EQ(rx.secondCommand, 4);
    for (const Case c : { Case { 1, WirelessDevice::buttonMarker }, Case { 0, WirelessDevice::buttonNone },
                          Case { 2, WirelessDevice::buttonNone } })
    {
        SCOPED_TRACE(int(c.marker));
        unit->setByte(10, c.marker);
        resync(id);
        EXPECT_EQ(rx.buttonMode.get(), c.mode);
    }
}

TEST_F(Airlet2DevicesTest, ReceiverTransmittersKeepAliveUnlessTheSplitIsHeld)
{
    for (const bool forceSplit : { false, true })
    {
        SCOPED_TRACE(forceSplit ? "split held" : "split free");
        auto unit = receiverUnit();
        const int id = plug(P::airlet2Rx, unit);
        auto& rx = make<Airlet2Rx>(forceSplit);
        for (auto& tx : rx.throughTransmitters)
            EXPECT_EQ(tx->sendKeepAlive, forceSplit ? 0 : 1);

        // The synchronisation's poll and 60 ticks: the presence command's spacing once.
        rx.target.set(id);
        startPolling();
        for (int n = 0; n < 60; ++n)
            tick();
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(unit->presenceCommands(n), forceSplit ? 0 : 1) << "transmitter " << n;
        device.reset();
    }
}

// --- second-generation transmitter -------------------------------------------------

TEST_F(Airlet2DevicesTest, TransmitterSynchronisationReadsItsFeaturesInOrderAfterTheBase)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setByte(10, 1); // marker
    unit->setByte(4, 1);
    unit->setByte(14, 6);
    unit->setByte(12, WirelessDevice::ledsLow);
    const int id = plug(P::airlet2Tx, unit);
    auto& tx = make<Airlet2Tx>();
    backend.clearOutputLog();
    tx.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    const Requests base { read(0), read(1), read(3), toggleQuery(), read(6), radioIdQuery() };
    EXPECT_EQ(sent(), concat(base, reads({ 13, 5, 15, 10, 4, 14, 12 })));
    EXPECT_EQ(tx.recordingMode.get(), Rec::recordingOff);
    EXPECT_EQ(tx.buttonMode.get(), WirelessDevice::buttonMarker);
    EXPECT_EQ(tx.lavGain.get(), 6);
    EXPECT_EQ(tx.ledsBrightness.get(), WirelessDevice::ledsLow);
    EXPECT_TRUE(unit->parameterWrites().empty()) << "nothing read is written back";
}

TEST_F(Airlet2DevicesTest, TransmitterFeaturesUseTheirCommandsAndSettings)
{
    Airlet2Tx tx(*table);
    EXPECT_TRUE(tx.readsThirdCommand);
    EXPECT_TRUE(tx.writesBackupCommand);
    EXPECT_TRUE(tx.recordButtonSupported);
    EXPECT_EQ(tx.WirelessButtonMode::variant, 1);
    EXPECT_EQ(tx.backupCommand, 5);
    EXPECT_EQ(tx.alwaysCommand, 13);
    EXPECT_EQ(tx.buttonCommand, 15);
    EXPECT_EQ(tx.lavGainCommand, 14);
    EXPECT_EQ(tx.ledsCommand, 12);
    EXPECT_FALSE(tx.lavGainForwarded || tx.ledsForwarded || tx.recForwarded || tx.buttonForwarded);
}

TEST_F(Airlet2DevicesTest, TransmitterRecordingModeWritesAlwaysBackupAndButtonFlags)
{
    const int id = plug(P::airlet2Tx, std::make_shared<hidsim::WirelessUnit>());
    auto& tx = make<Airlet2Tx>();
    tx.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    backend.clearOutputLog();
    tx.recordingMode.set(Rec::recordingAlways);
    const auto written = writesSent();
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(Requests(written.begin(), written.begin() + 3),
              (Requests { param({ 13, 0, 1 }), param({ 5, 0, 1 }), param({ 15, 0, 0 }) }));
}

TEST_F(Airlet2DevicesTest, TransmitterTickIsTheCommonOne)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    const int id = plug(P::airlet2Tx, unit);
    auto& tx = make<Airlet2Tx>();
    tx.target.set(id);
    startPolling();
    unit->setByte(0, 33);
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), reads({ 0, 1 }));
    EXPECT_EQ(tx.batteryLevel.get(), 33);
}

// --- filmmaker kit -------------------------------------------------------------------

TEST_F(Airlet2DevicesTest, KitReceiverAsksOnlyTheBatteryAndNothingAtSynchronisation)
{
    auto unit = receiverUnit();
    unit->setText(3, "Kit");
    unit->setByte(0, 61);
    unit->setEntry(5, { 1, 7 });
    const int id = plug(P::corvidIIRx, unit);
    auto& rx = make<CorvidIIRx>(false);
    EXPECT_FALSE(rx.convertGainOnModeChange);
    backend.clearOutputLog();
    rx.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    EXPECT_EQ(sent(), Requests {}) << "the synchronisation sends nothing";

    startPolling();
    for (int n = 0; n < 3; ++n)
    {
        unit->setByte(0, std::uint8_t(50 + n));
        tick();
        EXPECT_EQ(takeSent(), reads({ 0 })) << "tick " << n;
        EXPECT_EQ(rx.batteryLevel.get(), 50 + n);
    }
    EXPECT_EQ(rx.deviceName.get(), "") << "never read";
    EXPECT_EQ(rx.outputGainMode.get(), WirelessDevice::gainCoarse) << "the gain is not read";
    for (auto& tx : rx.throughTransmitters)
        EXPECT_FALSE(tx->presenceReset.get()) << "nor the transmitters";
    EXPECT_EQ(rx.routing.get(), CorvidIIRx::RoutingType(0));
    EXPECT_FALSE(rx.timecodeEnabled.get());
    EXPECT_EQ(rx.timecodeValue.get(), 0u);
    EXPECT_EQ(rx.highPassFilter.get(), HighPassFiltrable(0));
}

TEST_F(Airlet2DevicesTest, KitReceiverPollAnswersFalseWheneverTheBatteryReadFails)
{
    for (const auto& bad : badReplies(0))
    {
        SCOPED_TRACE(bad.name);
        auto unit = receiverUnit();
        unit->setByte(0, 40);
        const int id = plug(P::corvidIIRx, unit);
        auto& rx = make<CorvidIIRx>(false);
        rx.target.set(id);
        EXPECT_TRUE(rx.Poll(true));
        EXPECT_EQ(rx.batteryLevel.get(), 40);
        unit->setByte(0, 30);
        unit->addFault(bad.fault);
        EXPECT_FALSE(rx.Poll(true));
        EXPECT_EQ(rx.batteryLevel.get(), 40);
        recover(*unit, bad.unplugs, id);
        EXPECT_TRUE(rx.Poll(true));
        EXPECT_EQ(rx.batteryLevel.get(), 30);
        device.reset();
    }
}

TEST_F(Airlet2DevicesTest, KitTransmitterSendsNothingWhenTargetedAndTicksTheCommonReads)
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setText(3, "Kit TX");
    unit->setPowerToggle(1);
    const int id = plug(P::corvidIITx, unit);
    auto& tx = make<CorvidIITx>();
    backend.clearOutputLog();
    tx.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    EXPECT_EQ(sent(), Requests {});
    startPolling();
    for (int n = 0; n < 2; ++n)
        tick();
    tx.pollingActive.set(false);
    clock.advance(1000); // a power-off would have fallen due
    ASSERT_TRUE(pumpPosted()) << "what the clock's step posted";
    EXPECT_EQ(sent(), concat(reads({ 0, 1 }), reads({ 0, 1 }))) << "no name, toggle, parameter 6 or radio id";
    EXPECT_EQ(tx.deviceName.get(), "");
}

// --- interview microphone ------------------------------------------------------------

// A Sedge unit whose every setting differs from the object's initial values.
std::shared_ptr<hidsim::WirelessUnit> sedgeUnit()
{
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    unit->setEntry(21, { 1, 14 }); // Levelmate dynamic, level 14
    unit->setByte(12, WirelessDevice::ledsMid);
    unit->setByte(13, 1); // always
    unit->setByte(33, 1);
    unit->setByte(10, 1);
    unit->setByte(37, 2);
    unit->setByte(35, 1);
    unit->setByte(4, 1);
    unit->setEntry(11, { 5, 6, 7 });
    return unit;
}

TEST_F(Airlet2DevicesTest, SedgeSynchronisesInOrderAndStoresWithoutWritingBack)
{
    auto unit = sedgeUnit();
    const int id = plug(P::sedge, unit);
    auto& s = make<Sedge>();
    backend.clearOutputLog();
    s.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    // The base with this model's poll (so with Levelmate), then the model's own reads.
    const Requests base { read(0), read(1), read(21), read(3), toggleQuery(), read(6), radioIdQuery() };
    EXPECT_EQ(sent(), concat(base, reads({ 21, 12, 13, 5, 19, 33, 10, 37, 35, 4, 11 })));
    EXPECT_EQ(s.levelmateMode.get(), WirelessDevice::levelmateDynamic);
    EXPECT_EQ(s.manualLevel.get(), 14);
    EXPECT_EQ(s.ledsBrightness.get(), WirelessDevice::ledsMid);
    EXPECT_EQ(s.recordingMode.get(), Rec::recordingAlways);
    EXPECT_TRUE(s.dropoutEnabled.get());
    EXPECT_EQ(s.buttonMode.get(), WirelessDevice::buttonMarker);
    EXPECT_EQ(s.highPassFilter.get(), HighPassFiltrable(2));
    EXPECT_TRUE(s.timeoutEnabled.get());
    EXPECT_TRUE(s.lockMute.get());
    EXPECT_EQ(s.command11Byte0.get(), 5);
    EXPECT_EQ(s.command11Byte1.get(), 6);
    EXPECT_EQ(s.command11Byte2.get(), 7);
    EXPECT_TRUE(unit->parameterWrites().empty()) << "nothing read is written back";
    EXPECT_FALSE(s.updatingFromDevice);
}

TEST_F(Airlet2DevicesTest, SedgeFeaturesUseTheirCommandsAndSettings)
{
    Sedge s(*table);
    EXPECT_EQ(s.levelmateCommand, 21);
    EXPECT_EQ(s.backupCommand, 5);
    EXPECT_EQ(s.alwaysCommand, 13);
    EXPECT_EQ(s.buttonCommand, 19);
    EXPECT_TRUE(s.readsThirdCommand);
    EXPECT_FALSE(s.writesBackupCommand);
    EXPECT_EQ(s.ledsCommand, 12);
    EXPECT_FALSE(s.ledsForwarded || s.recForwarded);
}

TEST_F(Airlet2DevicesTest, SedgeReadsItsOwnBytesAsTheSettingsSay)
{
    struct Setting
    {
        const char* name;
        std::uint8_t command;
        std::function<void(Sedge&, int)> set;
        std::function<int(const Sedge&)> get;
    };
    const Setting button { "button mode", 10,
                           [](Sedge& s, int v) { s.buttonMode.set(WirelessDevice::ButtonModeType(v)); },
                           [](const Sedge& s) { return int(s.buttonMode.get()); } };
    const Setting highPass { "high pass", 37, [](Sedge& s, int v) { s.highPassFilter.set(HighPassFiltrable(v)); },
                             [](const Sedge& s) { return int(s.highPassFilter.get()); } };
    const Setting timeout { "time-out", 35, [](Sedge& s, int v) { s.timeoutEnabled.set(v != 0); },
                            [](const Sedge& s) { return int(s.timeoutEnabled.get()); } };
    const Setting lock { "lock-mute", 4, [](Sedge& s, int v) { s.lockMute.set(v != 0); },
                         [](const Sedge& s) { return int(s.lockMute.get()); } };
    const Setting dropout { "drop-out", 33, [](Sedge& s, int v) { s.dropoutEnabled.set(v != 0); },
                            [](const Sedge& s) { return int(s.dropoutEnabled.get()); } };
    struct Case
    {
        const Setting& setting;
        std::uint8_t byte;
        int before, stored;
    };
    const std::vector<Case> cases {
        { button, 0, 1, 0 },   { button, 1, 0, 1 },   { button, 2, 1, 0 },   { button, 3, 1, 0 },
        { highPass, 0, 2, 0 }, { highPass, 1, 0, 1 }, { highPass, 2, 0, 2 }, { highPass, 5, 0, 5 },
        { timeout, 1, 0, 1 },  { timeout, 2, 1, 0 },  { timeout, 0, 1, 0 },  { lock, 1, 0, 1 },
        { lock, 2, 1, 0 },     { dropout, 1, 0, 1 },  { dropout, 2, 1, 0 },
    };
    auto unit = std::make_shared<hidsim::WirelessUnit>();
    const int id = plug(P::sedge, unit);
    auto& s = make<Sedge>();
    s.target.set(id);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting.name) + " read as " + std::to_string(c.byte));
        quietly([&] { c.setting.set(s, c.before); });
        unit->setByte(c.setting.command, c.byte);
        resync(id);
        EXPECT_EQ(c.setting.get(s), c.stored);
    }
    EXPECT_TRUE(unit->parameterWrites().empty()) << "nothing read is written back";
}

struct SedgeWrite
{
    const char* name;
    std::function<void(Sedge&)> before; // with the guard up
    std::function<void(Sedge&)> change;
    Request written;
};

TEST_F(Airlet2DevicesTest, SedgeWritesEachOwnSettingOnChange)
{
    const std::vector<SedgeWrite> cases {
        { "button marker", [](Sedge&) {}, [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonMarker); },
          param({ 10, 0, 1 }) },
        { "button mute", [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonMarker); },
          [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonMute); }, param({ 10, 0, 0 }) },
        { "button record", [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonMarker); },
          [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonRecord); }, param({ 10, 0, 0 }) },
        { "button none", [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonMarker); },
          [](Sedge& s) { s.buttonMode.set(WirelessDevice::buttonNone); }, param({ 10, 0, 0 }) },
        { "high pass 150 Hz", [](Sedge&) {}, [](Sedge& s) { s.highPassFilter.set(HighPassFiltrable(2)); },
          param({ 37, 0, 2 }) },
        { "high pass off", [](Sedge& s) { s.highPassFilter.set(HighPassFiltrable(1)); },
          [](Sedge& s) { s.highPassFilter.set(HighPassFiltrable(0)); }, param({ 37, 0, 0 }) },
        { "time-out on", [](Sedge&) {}, [](Sedge& s) { s.timeoutEnabled.set(true); }, param({ 35, 0, 1 }) },
        { "time-out off", [](Sedge& s) { s.timeoutEnabled.set(true); }, [](Sedge& s) { s.timeoutEnabled.set(false); },
          param({ 35, 0, 0 }) },
        { "lock-mute on", [](Sedge&) {}, [](Sedge& s) { s.lockMute.set(true); }, param({ 4, 0, 1 }) },
        { "lock-mute off", [](Sedge& s) { s.lockMute.set(true); }, [](Sedge& s) { s.lockMute.set(false); },
          param({ 4, 0, 0 }) },
        { "command 11 byte 1",
          [](Sedge& s) {
              s.command11Byte0.set(1);
              s.command11Byte2.set(2);
          },
          [](Sedge& s) { s.command11Byte1.set(7); }, param({ 11, 0, 1, 7, 2 }) },
        { "command 11 byte 0",
          [](Sedge& s) {
              s.command11Byte1.set(3);
              s.command11Byte2.set(4);
          },
          [](Sedge& s) { s.command11Byte0.set(9); }, param({ 11, 0, 9, 3, 4 }) },
        { "command 11 byte 2",
          [](Sedge& s) {
              s.command11Byte0.set(8);
              s.command11Byte1.set(6);
          },
          [](Sedge& s) { s.command11Byte2.set(255); }, param({ 11, 0, 8, 6, 255 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int id = plug(P::sedge, std::make_shared<hidsim::WirelessUnit>());
        auto& s = make<Sedge>();
        s.target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
        quietly([&] { c.before(s); });
        backend.clearOutputLog();
        c.change(s);
        EXPECT_EQ(sent(), Requests { c.written });
        device.reset();
    }
}

TEST_F(Airlet2DevicesTest, SedgeOwnSettingsAreSilentWhileStoring)
{
    const int id = plug(P::sedge, std::make_shared<hidsim::WirelessUnit>());
    auto& s = make<Sedge>();
    s.target.set(id);
    ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
    backend.clearOutputLog();
    quietly([&] {
        s.buttonMode.set(WirelessDevice::buttonMarker);
        s.highPassFilter.set(HighPassFiltrable(1));
        s.timeoutEnabled.set(true);
        s.lockMute.set(true);
        s.command11Byte0.set(1);
        s.command11Byte1.set(2);
        s.command11Byte2.set(3);
    });
    EXPECT_EQ(sent(), Requests {});
}

TEST_F(Airlet2DevicesTest, SedgeTickReadsTheCommonValuesThenLevelmate)
{
    auto unit = sedgeUnit();
    const int id = plug(P::sedge, unit);
    auto& s = make<Sedge>();
    s.target.set(id);
    startPolling();
    unit->setByte(0, 77);
    unit->setEntry(21, { 2, 9 });
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), reads({ 0, 1, 21 }));
    EXPECT_EQ(s.batteryLevel.get(), 77);
    EXPECT_EQ(s.levelmateMode.get(), WirelessDevice::levelmateOff);
    EXPECT_EQ(s.manualLevel.get(), 9);
    EXPECT_TRUE(unit->parameterWrites().empty());

    // Without battery and clock the poll has failed: Levelmate is not asked.
    unit->addFault(Fault::drop().onlyFor(0));
    unit->addFault(Fault::drop().onlyFor(1));
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), reads({ 0, 1 }));
}

TEST_F(Airlet2DevicesTest, SedgeStoresNoneOfTheFourSettingsWhenOneReadFails)
{
    const std::vector<std::uint8_t> order { 10, 37, 35, 4 };
    for (const std::uint8_t failing : order)
        for (const auto& bad : badReplies(failing))
        {
            SCOPED_TRACE(std::string(bad.name) + " on command " + std::to_string(failing));
            auto unit = sedgeUnit();
            unit->addFault(bad.fault);
            const int id = plug(P::sedge, unit);
            auto& s = make<Sedge>();
            backend.clearOutputLog();
            s.target.set(id);
            ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";

            EXPECT_TRUE(s.dropoutEnabled.get()) << "the reads before are stored";
            EXPECT_EQ(s.buttonMode.get(), WirelessDevice::buttonNone);
            EXPECT_EQ(s.highPassFilter.get(), HighPassFiltrable(0));
            EXPECT_FALSE(s.timeoutEnabled.get());
            EXPECT_FALSE(s.lockMute.get());
            EXPECT_EQ(s.command11Byte0.get(), 0);
            EXPECT_EQ(s.command11Byte1.get(), 0);
            EXPECT_EQ(s.command11Byte2.get(), 0);
            EXPECT_FALSE(s.updatingFromDevice) << "the guard is put back";

            // The sequence stops at the failed read.
            auto asked = readsSent();
            const auto from = std::find(asked.begin(), asked.end(), read(33));
            ASSERT_NE(from, asked.end());
            Requests expected { read(33) };
            for (auto c : order)
            {
                expected.push_back(read(c));
                if (c == failing)
                    break;
            }
            EXPECT_EQ(Requests(from, asked.end()), expected) << "no further read, command 11 not asked";

            recover(*unit, bad.unplugs, id);
            if (!bad.unplugs)
                resync(id);
            EXPECT_EQ(s.buttonMode.get(), WirelessDevice::buttonMarker);
            EXPECT_EQ(s.highPassFilter.get(), HighPassFiltrable(2));
            EXPECT_TRUE(s.timeoutEnabled.get());
            EXPECT_TRUE(s.lockMute.get());
            EXPECT_EQ(s.command11Byte1.get(), 6);
            EXPECT_TRUE(unit->parameterWrites().empty()) << "nothing read is written back";
            device.reset();
        }
}

TEST_F(Airlet2DevicesTest, SedgeCommandElevenFailingKeepsItsBytesButNotTheFourBefore)
{
    for (const auto& bad : badReplies(11))
    {
        SCOPED_TRACE(bad.name);
        auto unit = sedgeUnit();
        unit->addFault(bad.fault);
        const int id = plug(P::sedge, unit);
        auto& s = make<Sedge>();
        s.target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
        EXPECT_TRUE(s.lockMute.get()) << "the four before are stored";
        EXPECT_EQ(s.command11Byte0.get(), 0);
        EXPECT_EQ(s.command11Byte1.get(), 0);
        EXPECT_EQ(s.command11Byte2.get(), 0);

        recover(*unit, bad.unplugs, id);
        if (!bad.unplugs)
            resync(id);
        EXPECT_EQ(s.command11Byte0.get(), 5);
        EXPECT_EQ(s.command11Byte1.get(), 6);
        EXPECT_EQ(s.command11Byte2.get(), 7);
        device.reset();
    }
}

// --- bad replies -------------------------------------------------------------------

// One model, one of its values and the command it is read with.
struct ReadCase
{
    const char* name;
    std::uint16_t product;
    std::function<WirelessDevice&(Airlet2DevicesTest&)> make;
    std::uint8_t command;
    std::function<int(WirelessDevice&)> get;
    // Unit bytes before, during and after the bad exchange.
    std::uint8_t first, second, third;
};

class Airlet2BadReplyTest : public Airlet2DevicesTest
{
public:
    template <typename Model, typename... Args>
    static std::function<WirelessDevice&(Airlet2DevicesTest&)> maker(Args... args)
    {
        return [=](Airlet2DevicesTest& test) -> WirelessDevice& {
            return static_cast<Airlet2BadReplyTest&>(test).make<Model>(args...);
        };
    }

    std::shared_ptr<hidsim::WirelessUnit> unitFor(std::uint16_t product)
    {
        if (product == P::airlet2Rx)
            return receiverUnit();
        return std::make_shared<hidsim::WirelessUnit>();
    }

    struct Plugged
    {
        std::shared_ptr<hidsim::WirelessUnit> unit;
        int id;
        WirelessDevice& device;
    };
    // The case's unit holding its first byte, and its device made and aimed at it.
    Plugged plugCase(const ReadCase& c)
    {
        auto unit = unitFor(c.product);
        unit->setByte(c.command, c.first);
        const int id = plug(c.product, unit);
        auto& d = c.make(*this);
        d.target.set(id);
        return { unit, id, d };
    }
};

TEST_F(Airlet2BadReplyTest, ABadSynchronisationReadKeepsTheValueAndTheNextSynchronisationReadsIt)
{
    const std::vector<ReadCase> cases {
        { "receiver safety channel", P::airlet2Rx, maker<Airlet2Rx>(false), 7,
          [](WirelessDevice& d) { return int(dynamic_cast<Airlet2Rx&>(d).safetyChannel.get()); }, 2, 5, 6 },
        { "receiver button mode", P::airlet2Rx, maker<Airlet2Rx>(false), 10,
          [](WirelessDevice& d) { return int(dynamic_cast<Airlet2Rx&>(d).buttonMode.get()); }, 1, 0, 0 },
        { "transmitter lav gain", P::airlet2Tx, maker<Airlet2Tx>(), 14,
          [](WirelessDevice& d) { return int(dynamic_cast<Airlet2Tx&>(d).lavGain.get()); }, 3, 8, 9 },
        { "transmitter LEDs", P::airlet2Tx, maker<Airlet2Tx>(), 12,
          [](WirelessDevice& d) { return int(dynamic_cast<Airlet2Tx&>(d).ledsBrightness.get()); }, 1, 2, 254 },
        { "interview microphone drop-out", P::sedge, maker<Sedge>(), 33,
          [](WirelessDevice& d) { return int(dynamic_cast<Sedge&>(d).dropoutEnabled.get()); }, 1, 0, 0 },
        { "interview microphone command 11", P::sedge, maker<Sedge>(), 11,
          [](WirelessDevice& d) { return int(dynamic_cast<Sedge&>(d).command11Byte0.get()); }, 4, 5, 6 },
    };
    for (const auto& c : cases)
        for (const auto& bad : badReplies(c.command))
        {
            SCOPED_TRACE(std::string(c.name) + ", " + bad.name);
            auto [unit, id, d] = plugCase(c);
            ASSERT_TRUE(pumpPosted()) << "what plugging the unit posted";
            ASSERT_EQ(c.get(d), c.first);

            unit->setByte(c.command, c.second);
            unit->addFault(bad.fault);
            resync(id);
            EXPECT_EQ(c.get(d), c.first) << "kept";
            EXPECT_FALSE(d.updatingFromDevice);

            unit->setByte(c.command, c.third);
            recover(*unit, bad.unplugs, id);
            if (!bad.unplugs)
                resync(id);
            EXPECT_EQ(c.get(d), c.third) << "the next synchronisation pairs with its own reply";
            device.reset();
        }
}

TEST_F(Airlet2BadReplyTest, ABadTickReadKeepsTheValueAndTheNextTickReadsIt)
{
    const std::vector<ReadCase> cases {
        { "receiver backlight", P::airlet2Rx, maker<Airlet2Rx>(false), 4,
          [](WirelessDevice& d) { return int(dynamic_cast<Airlet2Rx&>(d).backlight.get()); }, 10, 20, 30 },
        { "interview microphone Levelmate", P::sedge, maker<Sedge>(), 21,
          [](WirelessDevice& d) { return int(dynamic_cast<Sedge&>(d).levelmateMode.get()); }, 1, 0, 2 },
    };
    for (const auto& c : cases)
        for (const auto& bad : badReplies(c.command))
        {
            SCOPED_TRACE(std::string(c.name) + ", " + bad.name);
            auto [unit, id, d] = plugCase(c);
            startPolling();
            tick();
            ASSERT_EQ(c.get(d), c.first);

            unit->setByte(c.command, c.second);
            unit->addFault(bad.fault);
            tick();
            EXPECT_EQ(c.get(d), c.first) << "kept";

            unit->setByte(c.command, c.third);
            recover(*unit, bad.unplugs, id);
            tick();
            EXPECT_EQ(c.get(d), c.third) << "the next tick pairs with its own reply";
            d.pollingActive.set(false);
            device.reset();
        }
}

TEST_F(Airlet2BadReplyTest, ABadReplyToASettingWriteKeepsTheProgramsValueUntilTheNextSynchronisation)
{
    for (const auto& bad : badReplies(4))
    {
        SCOPED_TRACE(bad.name);
        auto unit = sedgeUnit();
        unit->setByte(4, 0);
        const int id = plug(P::sedge, unit);
        auto& s = make<Sedge>();
        s.target.set(id);
        ASSERT_TRUE(pumpPosted()) << "what aiming the device posted";
        ASSERT_FALSE(s.lockMute.get());

        unit->addFault(bad.fault);
        backend.clearOutputLog();
        s.lockMute.set(true);
        EXPECT_TRUE(s.lockMute.get()) << "the program's value";
        const auto written = writesSent();
        EXPECT_EQ(std::count(written.begin(), written.end(), param({ 4, 0, 1 })), 1) << "not retried";

        unit->setByte(4, 0); // whatever the unit took of it, it holds off now
        recover(*unit, bad.unplugs, id);
        if (!bad.unplugs)
            resync(id);
        EXPECT_FALSE(s.lockMute.get()) << "the unit's value after the next synchronisation";
        device.reset();
    }
}

// --- lifetime ----------------------------------------------------------------------

TEST_F(Airlet2DevicesTest, DestroyedWithPolledValuesPendingTouchesNothing)
{
    auto unit = receiverUnit();
    const int id = plug(P::airlet2Rx, unit);
    auto& rx = make<Airlet2Rx>(false);
    rx.target.set(id);
    rx.pollingActive.set(true);
    unit->setByte(4, 99);
    clock.advance(500); // the tick's values are posted, not yet stored
    device.reset();
    EXPECT_TRUE(pumpPosted());

    auto sedge = sedgeUnit();
    const int sedgeId = plug(P::sedge, sedge);
    auto& s = make<Sedge>();
    s.target.set(sedgeId);
    s.pollingActive.set(true);
    sedge->setEntry(21, { 0, 3 });
    clock.advance(500);
    device.reset();
    EXPECT_TRUE(pumpPosted());
}

} // namespace
