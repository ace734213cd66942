// The wireless device core against a simulated unit: what each product is
// asked at synchronisation and on every poll, what is stored and that
// nothing is written back, short reports for old firmware, the name's
// limits both ways, the writes of clock and power toggle, the polling
// switch, the role by vendor and product, the battery-low and radio-id
// queries, and bad replies that change nothing.
#include "devices/wireless/WirelessDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tests/support/MessagePump.h"
#include "tools/HidUnitModels.h"
#include "tools/SteppingClock.h"
#include "tools/VirtualHidBackend.h"
#include "tools/WirelessUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Frame = std::vector<std::uint8_t>;
using Frames = std::vector<Frame>;
using Fault = hidsim::RequestReplyModel::Fault;
using hidsim::WirelessUnit;
namespace P = ProductIds;

// The core alone, as every model builds on it.
class Core : public WirelessDevice
{
public:
    // Public constructor over the base's, so tests can build the core directly; Automatic
    // synchronises as soon as a target is set, Manual waits for polls.
    explicit Core(HidDevices& devices, SyncMode mode = Automatic) : WirelessDevice(devices, mode) {}
    // Stopped in this body, while the object is still a Core: once the base destructor runs, a
    // virtual call from a tick in progress would no longer reach the derived class.
    ~Core() override { stopTraffic(); }
};

// Old firmware: short reports, remembering the version it was asked about.
class ShortReportCore : public Core
{
public:
    using Core::Core;
    // Has to repeat the call although ~Core makes it too: by then askedVersion is gone and
    // UsesShortReports no longer dispatches here, so a running tick must have ended first.
    // stopTraffic therefore has to bear being called twice on one object.
    ~ShortReportCore() override { stopTraffic(); }
    bool UsesShortReports(std::uint32_t version) const override
    {
        askedVersion = version;
        return true;
    }
    // Empty until the core asks, which keeps "never asked" apart from a version of 0. Mutable
    // because the override that fills it is const.
    mutable std::optional<std::uint32_t> askedVersion;
};

// Byte 1 carries the direction, 1 for a read and 0 for a write. Reading command 3 is thus 3, 1, 0,
// with zeros up to the payload's end that sent() checks and cuts off.
Frame read(std::uint8_t command)
{
    return { command, 1, 0 };
}

// One simulated unit under its two names: handle addresses it in the backend (open count, replug),
// id addresses it in the table and as a target. The model is shared with the backend, so a test
// can change the unit's values after plugging it in.
struct Unit
{
    hidsim::UnitHandle handle;
    std::shared_ptr<WirelessUnit> model;
    int id = -1;
};

class WirelessDeviceTest : public ::testing::Test
{
protected:
    WirelessDeviceTest() : table(std::make_unique<HidDevices>(backend, clock)) {}

    // Plugs a unit in and refreshes the table at once, so the returned id can be targeted straight
    // away. The payload length belongs to the simulated unit; what the core sends is decided by
    // its own UsesShortReports.
    Unit plug(std::uint16_t productId, testing_support::HidUnitShape shape = {},
              std::size_t payload = WirelessUnit::longPayload)
    {
        Unit unit;
        // A fresh serial per call (WL-1, WL-2 and so on) keeps two units of the same product
        // apart, as the tests that switch between targets need.
        const std::string serial = "WL-" + std::to_string(++plugged);
        unit.model = std::make_shared<WirelessUnit>(payload);
        unit.handle = backend.plug({ testing_support::unitDesc(productId, serial, shape), unit.model });
        // Computed from vendor, product and serial rather than looked up, so a test also has an id
        // for a unit that the table does not list.
        unit.id = HidDevices::MakeDeviceId(shape.vendorId, productId, serial);
        table->Refresh();
        return unit;
    }

    // Builds a core on the fixture's table and keeps it until the test ends. The objects live on
    // the heap, so a returned reference stays valid when the vector grows. A core made in a loop
    // outlives its case and must be told to stop polling if its traffic would reach the next one.
    template <typename T = Core>
    T& make(WirelessDevice::SyncMode mode = WirelessDevice::Automatic)
    {
        auto object = std::make_unique<T>(*table, mode);
        T& ref = *object;
        objects.push_back(std::move(object));
        return ref;
    }

    // The report-9 payloads written since the log was cleared, each cut to
    // width bytes; every payload is length bytes and zero past width.
    Frames sent(std::size_t width = 3, std::size_t length = WirelessUnit::longPayload) const
    {
        Frames out;
        for (const auto& r : backend.outputLog())
        {
            // Power-toggle traffic shares this log under another report id and is collected by
            // updatesSent().
            if (r.reportId != WirelessUnit::parameterReport)
                continue;
            EXPECT_EQ(r.bytes.size(), length);
            // The min keeps the iterator inside a payload shorter than width.
            const auto end = r.bytes.begin() + std::ptrdiff_t(std::min(width, r.bytes.size()));
            // A width chosen too small fails here instead of hiding bytes: the clock write 1, 0,
            // 4, 3, 2, 1 cut to 3 would leave 3, 2, 1 behind the cut, which are not zero.
            EXPECT_TRUE(std::all_of(end, r.bytes.end(), [](std::uint8_t b) { return b == 0; }))
                << "payload past byte " << width - 1 << " is zero";
            out.emplace_back(r.bytes.begin(), end);
        }
        return out;
    }

    // The update channel's reports (16 bytes, zero past byte 1), cut to two bytes.
    Frames updatesSent() const
    {
        Frames out;
        for (const auto& r : backend.outputLog())
        {
            if (r.reportId != WirelessUnit::updateReport)
                continue;
            EXPECT_EQ(r.bytes.size(), 16u);
            EXPECT_TRUE(std::all_of(r.bytes.begin() + 2, r.bytes.end(), [](std::uint8_t b) { return b == 0; }));
            out.emplace_back(r.bytes.begin(), r.bytes.begin() + 2);
        }
        return out;
    }

    // One poll period on the clock, then whatever it posted.
    void tick()
    {
        clock.advance(500);
        ASSERT_TRUE(testing_support::pumpPosted());
    }

    // The order of these members matters: the backend refers to the clock, the table to both, and
    // the cores to the table. Destruction runs in reverse, so the cores go first, while the table
    // they send through still exists.
    sim::SteppingClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::unique_ptr<HidDevices> table;
    int plugged = 0;
    std::vector<std::unique_ptr<WirelessDevice>> objects; // before the table goes
};

const testing_support::HidUnitShape shrikeShape { .vendorId = shrikeUsbVendorId };

// --- what each product is asked ---

TEST_F(WirelessDeviceTest, EachProductIsAskedOnlyTheCommonSettingsItHas)
{
    // The full set in the order it is sent: battery (0), clock (1), name (3). A poll repeats the
    // first two at most; the name is read at synchronisation alone.
    const Frames all { read(0), read(1), read(3) };
    // The query for the power toggle, which travels on the update channel and not in a report-9
    // payload.
    const Frame askB { 'B', 0 };
    // Expected traffic for one product, split into what targeting it causes and what a poll period
    // causes. Role 1 is a transmitter and 0 a receiver; 2, for a device that is neither, has its
    // own test further down.
    struct Case
    {
        const char* name;
        std::uint16_t product;
        testing_support::HidUnitShape shape;
        int role;
        Frames synchronisation;
        bool asksPowerToggle;
        Frames poll;
    };
    const Case cases[] = {
        { "transmitter", P::airlet2Tx, {}, 1, all, true, { read(0), read(1) } },
        { "receiver", P::airlet2Rx, {}, 0, all, true, { read(0), read(1) } },
        { "the other line's transmitter", P::corvidIITx, {}, 1, all, true, { read(0), read(1) } },
        { "105: nothing", P::pipitTx, {}, 1, {}, false, {} },
        { "106: nothing", P::pipitRx, {}, 0, {}, false, {} },
        { "112: no clock", P::corvidIIRx, {}, 0, { read(0), read(3) }, true, { read(0) } },
        { "125: the battery only", P::pipitCameraRx, {}, 0, { read(0) }, false, { read(0) } },
        { "129: the battery only", P::pipitCameraKitRx, {}, 0, { read(0) }, false, { read(0) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Unit unit = plug(c.product, c.shape);
        auto& core = make();
        // Cleared after the core is made and before it is targeted, so what follows in the log is
        // the synchronisation and nothing else. No clock step or message pump comes in between:
        // the requests have gone out by the time set() returns.
        backend.clearOutputLog();
        core.target.set(unit.id);
        EXPECT_EQ(core.unitRole(), c.role);
        EXPECT_EQ(sent(), c.synchronisation);
        EXPECT_EQ(updatesSent(), c.asksPowerToggle ? Frames { askB } : Frames {});

        backend.clearOutputLog();
        core.pollingActive.set(true);
        EXPECT_TRUE(backend.outputLog().empty()) << "synchronised once, when targeted";
        tick();
        EXPECT_EQ(sent(), c.poll);
        EXPECT_TRUE(updatesSent().empty());
        // The core stays in the fixture until the test ends; left polling, it would add its reads
        // to the log of the next case.
        core.pollingActive.set(false);
    }
}

TEST_F(WirelessDeviceTest, SynchronisationAndPollsStoreTheUnitsValuesWithoutWritingThemBack)
{
    const Unit unit = plug(P::airlet3Tx);
    unit.model->setByte(0, 80);
    unit.model->setU32(1, 0x5F00AA11);
    unit.model->setText(3, "Field Kit");
    unit.model->setPowerToggle(1);

    auto& core = make();
    core.target.set(unit.id);
    EXPECT_EQ(core.batteryLevel.get(), 80);
    EXPECT_EQ(core.deviceClock.get(), 0x5F00AA11u);
    EXPECT_EQ(core.deviceName.get(), "Field Kit");
    EXPECT_TRUE(core.powerToggle.get());
    EXPECT_FALSE(core.updatingFromDevice) << "restored";

    // Both values change after the synchronisation, so 60 and 0x5F00AA16 can reach the core
    // through a poll and in no other way.
    unit.model->setByte(0, 60);
    unit.model->setU32(1, 0x5F00AA16);
    core.pollingActive.set(true);
    // The clock is stepped without tick(), which would also pump, to show the two halves of a
    // poll: the timer side reads the unit and posts, the message thread stores.
    clock.advance(500);
    EXPECT_EQ(core.batteryLevel.get(), 80) << "stored on the message thread, not by the tick";
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(core.batteryLevel.get(), 60);
    EXPECT_EQ(core.deviceClock.get(), 0x5F00AA16u);

    EXPECT_TRUE(unit.model->parameterWrites().empty()) << "no echo of a stored value";
    EXPECT_EQ(unit.model->updateRequests().size(), 1u) << "the 'B' query alone";
    // The log was not cleared in this test, so this covers the synchronisation as well as the
    // poll.
    for (const auto& frame : sent())
        EXPECT_EQ(frame[1], 1) << "reads only";
}

TEST_F(WirelessDeviceTest, APollResultOfThePreviousTargetIsDropped)
{
    const Unit first = plug(P::airlet2Tx);
    const Unit second = plug(P::airlet2Tx);
    first.model->setByte(0, 10);
    second.model->setByte(0, 20);
    auto& core = make();
    core.target.set(first.id);
    core.pollingActive.set(true);
    // Set after the first synchronisation has stored 10, so an 11 can come from the tick's post
    // alone.
    first.model->setByte(0, 11);
    clock.advance(500); // the first unit's 11 is posted
    // Retargeted while that post is still queued. The new synchronisation stores 20 at once; if
    // the post were then applied on its arrival, the second unit would show the first one's 11.
    core.target.set(second.id);
    EXPECT_EQ(core.batteryLevel.get(), 20);
    ASSERT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(core.batteryLevel.get(), 20);
}

// --- report length ---

TEST_F(WirelessDeviceTest, OldFirmwareTalksInTwentySevenBytePayloads)
{
    const Unit unit = plug(P::airlet2Rx, { .releaseNumber = 0x0213 }, WirelessUnit::shortPayload);
    unit.model->setTakesOnlyItsPayloadLength(true);
    unit.model->setByte(0, 42);
    unit.model->setText(3, "Old");
    auto& core = make<ShortReportCore>();
    backend.clearOutputLog();
    core.target.set(unit.id);

    // The table's version 2.1.3 packed as major | minor << 8, the patch above.
    ASSERT_TRUE(core.askedVersion.has_value());
    // Release 0x0213 is major 2, minor 1, patch 3, which packs to 2 | 1 << 8 | 3 << 16 = 0x030102.
    EXPECT_EQ(*core.askedVersion, 0x030102u);
    EXPECT_EQ(core.reportLength(), 27);
    EXPECT_EQ(sent(3, WirelessUnit::shortPayload), (Frames { read(0), read(1), read(3) }));
    EXPECT_EQ(core.batteryLevel.get(), 42) << "a unit that takes only 27 bytes answered";
    EXPECT_EQ(core.deviceName.get(), "Old");

    backend.clearOutputLog();
    core.deviceClock.set(7);
    EXPECT_EQ(sent(6, WirelessUnit::shortPayload), (Frames { { 1, 0, 7, 0, 0, 0 } }));
}

TEST_F(WirelessDeviceTest, AByteCountPastThePayloadIsRefusedWithoutSending)
{
    // A write spends two payload bytes on command and direction, so the 27-byte payload has room
    // for 27 - 2 = 25 data bytes.
    struct Case
    {
        std::size_t payload;
        std::uint8_t largest;
    };
    for (const Case c : { Case { WirelessUnit::longPayload, 34 }, Case { WirelessUnit::shortPayload, 25 } })
    {
        SCOPED_TRACE(c.payload);
        const Unit unit = plug(P::airlet2Tx, {}, c.payload);
        // Filled with 1, 2, 3 and so on, so that a lost, shifted or zeroed byte shows in the
        // comparison.
        std::vector<std::uint8_t> stored(c.largest);
        for (std::size_t k = 0; k < stored.size(); ++k)
            stored[k] = std::uint8_t(k + 1);
        unit.model->setEntry(40, stored);
        // A pointer, because the two branches make objects of different types. Manual mode keeps
        // the synchronisation's reads out of the way.
        WirelessDevice* core = nullptr;
        if (c.payload == WirelessUnit::shortPayload)
            core = &make<ShortReportCore>(WirelessDevice::Manual);
        else
            core = &make(WirelessDevice::Manual);
        core->target.set(unit.id);
        backend.clearOutputLog();

        // The 0xEE pattern reveals any byte written. At 64 bytes the buffer exceeds even the
        // refused counts of 35 and 26.
        std::vector<std::uint8_t> buffer(64, 0xEE);
        EXPECT_FALSE(core->ReadParameter(40, buffer.data(), std::uint8_t(c.largest + 1)));
        EXPECT_FALSE(core->WriteParameter(40, buffer.data(), std::uint8_t(c.largest + 1)));
        EXPECT_TRUE(backend.outputLog().empty());
        EXPECT_EQ(buffer[0], 0xEE) << "the destination is left alone";

        ASSERT_TRUE(core->ReadParameter(40, buffer.data(), c.largest));
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.largest), stored);
        EXPECT_EQ(buffer[c.largest], 0xEE) << "not a byte more than asked";
        // Written to 41 and not 40, where the test has already put the same bytes, so finding them
        // there proves that the write arrived.
        EXPECT_TRUE(core->WriteParameter(41, stored.data(), c.largest));
        EXPECT_EQ(unit.model->entry(41), stored);
    }
}

// --- the name ---

TEST_F(WirelessDeviceTest, ANameOfMoreThanTwentyOneUtf8BytesIsNotSent)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        bool sent;
    };
    // Ten letters of two bytes each make 20 bytes. One more ASCII letter reaches the limit of 21,
    // while an eleventh accent makes 22. The limit counts bytes, not letters: 21 ASCII letters
    // pass and 11 accented ones do not.
    std::string accents;
    for (int k = 0; k < 10; ++k)
        accents += "\xC3\xA9";
    const Case cases[] = {
        { "21 ASCII bytes", std::string(21, 'n'), true },
        { "22 ASCII bytes", std::string(22, 'n'), false },
        { "10 two-byte letters and one", accents + "a", true },
        { "11 two-byte letters", accents + "\xC3\xA9", false },
    };
    const Unit unit = plug(P::airlet2Tx);
    auto& core = make();
    core.target.set(unit.id);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        backend.clearOutputLog();
        core.deviceName.set(juce::String::fromUTF8(c.utf8.c_str()));
        if (!c.sent)
        {
            EXPECT_TRUE(backend.outputLog().empty());
            continue;
        }
        Frame expected { 3, 0 };
        expected.insert(expected.end(), c.utf8.begin(), c.utf8.end());
        expected.push_back(0); // 22 bytes of text, the last one zero
        // Both names that are sent have 21 bytes, so one width fits: 2 header bytes + 21 of text +
        // the closing zero = 24.
        EXPECT_EQ(sent(24), Frames { expected });
        EXPECT_EQ(unit.model->text(3), c.utf8);
    }
}

TEST_F(WirelessDeviceTest, ANameReadsAsSevenBitAsciiUpToByteTwentyOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> stored;
        std::string expected;
    };
    std::vector<std::uint8_t> full(22, 'x');
    // Reading stops at the first zero or after 21 bytes, numbered 0 to 20. A byte of 0x80 or more
    // before that point empties the whole name instead of cutting it, so A, B, 0x80 gives an empty
    // name and not "AB". Past that point such a byte has no effect.
    const Case cases[] = {
        { "plain", { 'S', 't', 'u', 'd', 'i', 'o' }, "Studio" },
        { "22 letters: the last one cut", full, std::string(21, 'x') },
        { "a UTF-8 letter", { 'C', 'a', 'f', 0xC3, 0xA9 }, "" },
        { "a byte of 0x80", { 'A', 'B', 0x80 }, "" },
        { "non-ASCII past the end", { 'A', 0, 0xFF }, "A" },
        { "non-ASCII in byte 21 only",
          { 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
            'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 0xFF },
          std::string(21, 'A') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Unit unit = plug(P::airlet2Rx);
        unit.model->setEntry(3, c.stored);
        auto& core = make();
        // Set before there is a target, so nothing goes to the unit. It makes the empty results
        // meaningful: an unreadable name has to replace "before", not leave it standing.
        core.deviceName.set("before");
        core.target.set(unit.id);
        EXPECT_EQ(core.deviceName.get().toStdString(), c.expected);
        EXPECT_TRUE(unit.model->parameterWrites().empty());
    }
}

// --- the other writes ---

TEST_F(WirelessDeviceTest, ClockAndPowerToggleChangesGoOutAsTheirCommands)
{
    const Unit unit = plug(P::vesperTx);
    auto& core = make();
    core.target.set(unit.id);
    backend.clearOutputLog();

    // Four different bytes show the order on the wire, lowest first: 0x01020304 goes out as 4, 3,
    // 2, 1.
    core.deviceClock.set(0x01020304);
    EXPECT_EQ(sent(6), (Frames { { 1, 0, 4, 3, 2, 1 } }));
    EXPECT_EQ(unit.model->u32(1), 0x01020304u);

    backend.clearOutputLog();
    core.powerToggle.set(true);
    EXPECT_EQ(updatesSent(), (Frames { { 'Y', 0 } }));
    EXPECT_EQ(unit.model->powerToggle(), 1);
    backend.clearOutputLog();
    core.powerToggle.set(false);
    EXPECT_EQ(updatesSent(), (Frames { { 'N', 0 } }));
    EXPECT_EQ(unit.model->powerToggle(), 0);

    // Stored from the unit: nothing goes out.
    backend.clearOutputLog();
    // Raised by hand here, as it is while the core stores a unit's values. All three sets below
    // are real changes, so without the flag each would have been sent.
    core.updatingFromDevice = true;
    core.deviceClock.set(99);
    core.powerToggle.set(true);
    core.deviceName.set("quiet");
    core.updatingFromDevice = false;
    EXPECT_TRUE(backend.outputLog().empty());
}

// --- polling ---

TEST_F(WirelessDeviceTest, PollingOffStopsTheTimerKeepsTheUnitOpenAndOnAgainDoesNotResynchronise)
{
    const Unit unit = plug(P::airlet2Tx);
    auto& core = make();
    core.target.set(unit.id);
    core.pollingActive.set(true);
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), (Frames { read(0), read(1) }));

    core.pollingActive.set(false);
    backend.clearOutputLog();
    // Six poll periods, enough for a timer that was still running to show itself.
    clock.advance(3000);
    EXPECT_TRUE(backend.outputLog().empty());
    EXPECT_TRUE(table->IsOpen(unit.id));
    EXPECT_EQ(backend.openCount(unit.handle), 1u);

    core.pollingActive.set(true);
    EXPECT_TRUE(backend.outputLog().empty()) << "no second synchronisation";
    tick();
    EXPECT_EQ(sent(), (Frames { read(0), read(1) }));

    // A new target is synchronised, and polled as polling is on.
    const Unit other = plug(P::airlet2Tx);
    // Cleared after plugging and before targeting, with polling left on throughout: the new unit
    // gets its full synchronisation first, then the ordinary two reads from the next tick.
    backend.clearOutputLog();
    core.target.set(other.id);
    EXPECT_EQ(sent(), (Frames { read(0), read(1), read(3) }));
    EXPECT_EQ(backend.openCount(unit.handle), 0u) << "the previous target released";
    backend.clearOutputLog();
    tick();
    EXPECT_EQ(sent(), (Frames { read(0), read(1) }));
}

// Manual skips the reads at targeting but still opens the unit. The first poll then fills in the
// battery level; the name is not among its reads.
TEST_F(WirelessDeviceTest, ManualSynchronisationSendsNothingUntilPolled)
{
    const Unit unit = plug(P::airlet2Tx);
    unit.model->setByte(0, 33);
    auto& core = make(WirelessDevice::Manual);
    backend.clearOutputLog();
    core.target.set(unit.id);
    core.pollingActive.set(true);
    EXPECT_TRUE(backend.outputLog().empty());
    EXPECT_EQ(backend.openCount(unit.handle), 1u);
    tick();
    EXPECT_EQ(sent(), (Frames { read(0), read(1) }));
    EXPECT_EQ(core.batteryLevel.get(), 33);
}

TEST_F(WirelessDeviceTest, ADeviceThatIsNoWirelessUnitIsNeverAddressed)
{
    struct Case
    {
        const char* name;
        std::uint16_t product;
        testing_support::HidUnitShape shape;
        bool listed;
    };
    // The listed column separates two reasons for silence: units the table leaves out, and units
    // it lists that the core itself does not treat as wireless.
    const Case cases[] = {
        { "another vendor", P::airlet2Tx, { .vendorId = 0x1234 }, false },
        { "a product in neither list", P::sable2, {}, true },
        { "61 under the maker's vendor", P::shrikeTx, {}, true },
        { "the second vendor's transmitter, which the table does not list", P::shrikeTx, shrikeShape, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Unit unit = plug(c.product, c.shape);
        EXPECT_EQ(table->Contains(unit.id), c.listed);
        auto& core = make();
        backend.clearOutputLog();
        core.target.set(unit.id);
        core.pollingActive.set(true);
        EXPECT_EQ(core.unitRole(), 2);
        clock.advance(2000);
        ASSERT_TRUE(testing_support::pumpPosted());
        // Changes made on the object's side must stay silent too, not just the timer; the direct
        // Poll further down has to report failure, and the unit is never opened.
        core.deviceClock.set(12345);
        core.powerToggle.set(true);
        core.deviceName.set("no");
        EXPECT_TRUE(backend.outputLog().empty());
        EXPECT_FALSE(core.Poll(true));
        EXPECT_EQ(backend.openCount(unit.handle), 0u);
    }
}

// --- bad replies ---

using hidsim::badReplies;

TEST_F(WirelessDeviceTest, ABadClockReplyLeavesTheClockAndTheNextPollPairsWithItsOwnReply)
{
    for (const auto& bad : badReplies(1))
    {
        SCOPED_TRACE(bad.name);
        const Unit unit = plug(P::airlet2Tx);
        unit.model->setU32(1, 1000);
        auto& core = make();
        core.target.set(unit.id);
        ASSERT_EQ(core.deviceClock.get(), 1000u);
        // Connected after the synchronisation, so 1000 is not recorded. The unit holds 2000 during
        // the bad exchange and 3000 afterwards; a late reply paired with the wrong request would
        // put 2000 in this list.
        std::vector<unsigned int> stored;
        core.deviceClock.changed.connect([&](unsigned int v) { stored.push_back(v); });

        core.pollingActive.set(true);
        unit.model->setU32(1, 2000);
        unit.model->setByte(0, 55);
        unit.model->addFault(bad.fault);
        tick();
        EXPECT_EQ(core.deviceClock.get(), 1000u);
        EXPECT_EQ(core.batteryLevel.get(), 55) << "the rest of the poll is stored";

        // Whatever the unit still sends of the bad exchange comes now.
        unit.model->setU32(1, 3000);
        clock.advance(3000);
        ASSERT_TRUE(testing_support::pumpPosted());
        if (bad.unplugs)
        {
            // The first refresh lets the table notice the loss, the second the return. Going
            // through -1 makes the same id a new target, so that the unit is opened and
            // synchronised again.
            table->Refresh();
            backend.replug(unit.handle);
            table->Refresh();
            core.target.set(-1);
            core.target.set(unit.id);
        }
        tick();
        EXPECT_EQ(core.deviceClock.get(), 3000u);
        // A single entry although the clock has been read several times since: storing an equal
        // value does not fire changed.
        EXPECT_EQ(stored, std::vector<unsigned int> { 3000 }) << "no poll took the stale reply";
        EXPECT_TRUE(unit.model->parameterWrites().empty());
        core.pollingActive.set(false);
    }
}

TEST_F(WirelessDeviceTest, ABadNameReplyLeavesTheNameAndTheNextSynchronisationReadsIt)
{
    for (const auto& bad : badReplies(3))
    {
        SCOPED_TRACE(bad.name);
        const Unit unit = plug(P::airlet2Rx);
        unit.model->setText(3, "First");
        auto& core = make();
        core.target.set(unit.id);
        ASSERT_EQ(core.deviceName.get(), "First");

        unit.model->setText(3, "Second");
        unit.model->addFault(bad.fault);
        // The name is read at synchronisation alone, so the target is dropped and set again to
        // force another read, which meets the fault.
        core.target.set(-1);
        core.target.set(unit.id);
        EXPECT_EQ(core.deviceName.get(), "First");

        // Lets late replies of the bad exchange arrive before the next synchronisation, with
        // "Third" set so that a stale "Second" could be told apart.
        clock.advance(3000);
        unit.model->setText(3, "Third");
        if (bad.unplugs)
        {
            table->Refresh();
            backend.replug(unit.handle);
            table->Refresh();
        }
        core.target.set(-1);
        core.target.set(unit.id);
        EXPECT_EQ(core.deviceName.get(), "Third");
        EXPECT_TRUE(unit.model->parameterWrites().empty()) << "the name is not written back";
    }
}

// --- the free queries ---

TEST_F(WirelessDeviceTest, BatteryLowBelowFive)
{
    const Unit unit = plug(P::airlet3Rx);
    struct Case
    {
        std::uint8_t level;
        bool low;
    };
    for (const Case c : { Case { 0, true }, Case { 4, true }, Case { 5, false }, Case { 100, false } })
    {
        SCOPED_TRACE(int(c.level));
        unit.model->setByte(0, c.level);
        backend.clearOutputLog();
        // Starts as the opposite of the expected answer, so the check passes only if the query
        // wrote it. The limit is exclusive: 4 is low, 5 is not.
        bool low = !c.low;
        EXPECT_TRUE(QueryWirelessBatteryLow(unit.id, low, *table));
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(sent(3), (Frames { { 0, 1, 0 } }));
    }
    EXPECT_FALSE(table->IsOpen(unit.id)) << "held open only for the query";
}

TEST_F(WirelessDeviceTest, BatteryLowOfADeviceWithoutTheQueryIsNotLowAndNothingIsSent)
{
    const Unit pipitTx = plug(P::pipitTx);
    const Unit pipitRx = plug(P::pipitRx);
    const Unit microphone = plug(P::sable2);
    // Two wireless products without a battery query, a listed device of another kind, and an id
    // that belongs to no plugged unit. All count as answered with "not low", so true from this
    // query does not mean that a unit was asked.
    for (const int id : { pipitTx.id, pipitRx.id, microphone.id, 12345 })
    {
        bool low = true;
        EXPECT_TRUE(QueryWirelessBatteryLow(id, low, *table));
        EXPECT_FALSE(low);
    }
    EXPECT_TRUE(backend.outputLog().empty());
}

TEST_F(WirelessDeviceTest, BatteryLowFailsOnABadReplyAndLeavesTheValue)
{
    for (const auto& bad : badReplies(0))
    {
        SCOPED_TRACE(bad.name);
        const Unit unit = plug(P::airlet2Tx);
        // A level of 1 would count as low, so a bad reply that was accepted would turn the flag to
        // true.
        unit.model->setByte(0, 1);
        unit.model->addFault(bad.fault);
        bool low = false;
        EXPECT_FALSE(QueryWirelessBatteryLow(unit.id, low, *table));
        EXPECT_FALSE(low);
        clock.advance(3000);
    }
}

TEST_F(WirelessDeviceTest, RadioIdIsBytesThreeToSixOfAnAcknowledgedReply)
{
    const Unit unit = plug(P::airlet3Tx);
    unit.model->setRadioId(0xA1B2C3D4);
    // A value the unit never holds, here and in the cases below, so an untouched result can be
    // recognised.
    std::uint32_t id = 7;
    EXPECT_TRUE(QueryWirelessRadioId(unit.id, id, *table));
    EXPECT_EQ(id, 0xA1B2C3D4u);
    const auto log = backend.outputLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].reportId, WirelessUnit::radioIdReport);
    Frame expected(62, 0);
    expected[1] = 1;
    EXPECT_EQ(log[0].bytes, expected);

    // The return value says whether a matching reply came, not whether it held an id. A refusal,
    // or a reply that ends before byte 6, still gives true and leaves the output as it was, so a
    // caller has to preset the output and compare it afterwards.
    struct Case
    {
        const char* name;
        Fault fault;
        bool answered;
    };
    const Case cases[] = {
        { "'N' for 'A'", Fault::negative(), true },
        { "acknowledged without the id", Fault::shortReply(5), true },
        { "no reply", Fault::drop(), false },
        { "wrong echo", Fault::wrongEcho(), false },
    };
    unit.model->setRadioId(0x01020304);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.model->addFault(c.fault);
        std::uint32_t untouched = 7;
        EXPECT_EQ(QueryWirelessRadioId(unit.id, untouched, *table), c.answered);
        EXPECT_EQ(untouched, 7u);
    }
}

} // namespace

// Real threads: the tick runs on its own thread with the system clock.
TEST(WirelessDeviceThreads, DestroyedWithATickAndPostsInFlight)
{
    hidsim::VirtualHidBackend backend;
    HidDevices table(backend);
    auto model = std::make_shared<WirelessUnit>();
    // Requests take 1 ms, except those for command 1, the clock, which take 30 ms. This keeps a
    // tick running long enough to destroy the object in the middle of it.
    model->setLatency(1, 30);
    backend.plug({ testing_support::unitDesc(P::airlet2Tx, "THREAD"), model });
    table.Refresh();
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::airlet2Tx, "THREAD");

    for (int round = 0; round < 3; ++round)
    {
        auto core = std::make_unique<Core>(table);
        core->target.set(id);
        core->pollingActive.set(true);
        // Ticks post their values; the next clock read is 30 ms away when the object goes.
        const auto before = model->requestCount();
        // A tick asks for 0 and then 1, so the third request is the battery read of the second
        // tick, with its slow clock read still to come.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return model->requestCount() >= before + 3; }));
        core.reset();
        // Twice the clock's 30 ms latency. A post that outlived the object would be delivered here
        // and run on freed memory.
        testing_support::pumpFor(60); // whatever the tick posted must not run
    }
}
