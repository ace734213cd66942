// The HID device table over the shared virtual backend: enumeration and ids,
// opens, writes and the input rings.
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "engine/UsbVendorIds.h"
#include "tests/support/HidUnits.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace P = ProductIds;

hid::DeviceDesc unitDesc(std::uint16_t productId, std::string serial, std::uint16_t usagePage = vendorDefinedUsagePage)
{
    return testing_support::unitDesc(productId, std::move(serial),
                                     {.usagePage = usagePage, .releaseNumber = 0x0123, .maxInputReportSize = 64});
}

class HidDevicesTest : public ::testing::Test
{
protected:
    ~HidDevicesTest() override { table.reset(); }

    hidsim::UnitHandle plug(hid::DeviceDesc desc) { return backend.plug({ std::move(desc), nullptr }); }

    // installedUdevRule: that of the program's install; empty: run from its build folder.
    void makeTable(const std::string& installedUdevRule = {})
    {
        table = std::make_unique<HidDevices>(
            backend, clock, products, [this](const std::string& line) { notices.push_back(line); }, installedUdevRule);
        table->deviceAdded.connect([this](int id) { events.push_back("+" + std::to_string(id)); });
        table->deviceRemoved.connect([this](int id) { events.push_back("-" + std::to_string(id)); });
    }

    // One 250 ms tick; answers the events it brought.
    std::vector<std::string> tick()
    {
        events.clear();
        clock.advance(250);
        return events;
    }

    static std::string added(int id) { return "+" + std::to_string(id); }
    static std::string removed(int id) { return "-" + std::to_string(id); }
    static int idOf(std::uint16_t productId, const std::string& serial)
    {
        return HidDevices::MakeDeviceId(makerUsbVendorId, productId, serial);
    }

    // Injects and waits until the reader thread has delivered it.
    void inject(hidsim::UnitHandle unit, std::uint8_t reportId, std::vector<std::uint8_t> bytes)
    {
        ASSERT_TRUE(backend.inject(unit, reportId, std::move(bytes)));
        ASSERT_TRUE(backend.flush());
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    RecognisedProducts products;
    std::unique_ptr<HidDevices> table;
    std::vector<std::string> events;
    std::vector<std::string> notices; // what the table tells the user
};

// --- enumeration ------------------------------------------------------------

TEST_F(HidDevicesTest, ListsAnArrivingUnitWithItsIdAndDescription)
{
    auto desc = unitDesc(P::mixaraStudio, "MXS-0001");
    desc.releaseNumber = 0x1A05;
    makeTable();
    const auto unit = plug(desc);
    const int id = idOf(P::mixaraStudio, "MXS-0001");
    EXPECT_EQ(tick(), std::vector<std::string> { added(id) });

    const auto info = table->GetDeviceInfo(id);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->vendorId, makerUsbVendorId);
    EXPECT_EQ(info->productId, P::mixaraStudio);
    EXPECT_EQ(info->usagePage, vendorDefinedUsagePage);
    EXPECT_EQ(info->uniqueId, backend.description(unit)->osUniqueId);
    EXPECT_EQ(info->name, "Mixara Studio");
    EXPECT_EQ(info->serialNumber, "MXS-0001");
    EXPECT_EQ(info->versionMajor, 26); // the high byte as it is, not as BCD
    EXPECT_EQ(info->versionMinor, 0);
    EXPECT_EQ(info->versionPatch, 5);
    EXPECT_EQ(backend.openCount(unit), 0u) << "listing opens nothing";

    EXPECT_TRUE(tick().empty()) << "a unit that stays is not announced again";
    EXPECT_FALSE(table->GetDeviceInfo(id + 1));
    EXPECT_EQ(collectDeviceIds(*table), std::vector<int> { id });
}

TEST_F(HidDevicesTest, SerialFallsBackToTheLocation)
{
    auto located = unitDesc(P::airlet2Tx, "");
    located.locationId = 0x14200a;
    plug(located);
    plug(unitDesc(P::airlet2Rx, ""));
    makeTable();
    EXPECT_EQ(table->GetDeviceInfo(idOf(P::airlet2Tx, "0014200A"))->serialNumber, "0014200A");
    EXPECT_EQ(table->GetDeviceInfo(idOf(P::airlet2Rx, ""))->serialNumber, "");
}

TEST_F(HidDevicesTest, AcceptsKnownProductsOnTheirUsagePages)
{
    struct Case
    {
        std::uint16_t vendorId;
        std::uint16_t productId;
        std::uint16_t usagePage;
        bool accepted;
        const char* name;
    };
    const Case cases[] = {
        { makerUsbVendorId, P::airlet2Tx, 0xFF00, true, "Airlet II" },
        { makerUsbVendorId, P::mixaraStudio, 0x00FF, true, "Mixara Studio" },
        { makerUsbVendorId, P::mixaraCompact, 0x00FF, true, "Mixara COMPACT" },
        { makerUsbVendorId, P::mixaraStudioB, 0x00FF, false, "" }, // only each model's first id on page 0x00FF
        { makerUsbVendorId, P::mixaraStudio, 0x000C, false, "" },
        { makerUsbVendorId, bootloaderProductIdOf(P::dunlin), 0xFF00, true, "Dunlin" },
        // the bootloader id of two rows: the first one's name
        { makerUsbVendorId, bootloaderProductIdOf(P::linnetFifthGen), 0xFF00, true, "Linnet 5th Gen" },
        { makerUsbVendorId, 200, 0xFF00, false, "" },
        { shrikeUsbVendorId, P::shrikeTx, 0xFF00, false, "" }, // the system lists only the maker's vendor
    };
    std::vector<std::string> serials;
    for (const auto& c : cases)
    {
        auto d = unitDesc(c.productId, "S" + std::to_string(serials.size()), c.usagePage);
        d.vendorId = c.vendorId;
        serials.push_back(d.serial);
        plug(d);
    }
    makeTable();
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const auto info = table->GetDeviceInfo(HidDevices::MakeDeviceId(c.vendorId, c.productId, serials[i]));
        EXPECT_EQ(info.has_value(), c.accepted) << "product " << c.productId << " page " << c.usagePage;
        if (info)
        {
            EXPECT_EQ(info->name, c.name);
        }
    }
}

TEST_F(HidDevicesTest, FollowsTheActiveProductList)
{
    products.RestrictSupportedUsbDevices({ P::mixaraStudio });
    plug(unitDesc(P::airlet2Tx, "TX"));
    plug(unitDesc(P::mixaraStudio, "MXS"));
    makeTable();
    EXPECT_EQ(collectDeviceIds(*table), std::vector<int> { idOf(P::mixaraStudio, "MXS") });
}

TEST_F(HidDevicesTest, ReplugBetweenRefreshesIsRemovedThenAddedWithTheSameId)
{
    const auto unit = plug(unitDesc(P::pipitTx, "PIP-7"));
    makeTable();
    const int id = idOf(P::pipitTx, "PIP-7");
    const auto before = table->GetDeviceInfo(id)->uniqueId;

    ASSERT_TRUE(backend.replug(unit));
    EXPECT_EQ(tick(), (std::vector<std::string> { removed(id), added(id) }));
    EXPECT_NE(table->GetDeviceInfo(id)->uniqueId, before);
}

TEST_F(HidDevicesTest, DeparturesComeBeforeArrivals)
{
    const auto a = plug(unitDesc(P::airlet2Tx, "A"));
    const auto b = plug(unitDesc(P::airlet2Rx, "B"));
    makeTable();
    backend.unplug(a);
    plug(unitDesc(P::airlet2TxB, "C"));
    backend.unplug(b);
    const auto got = tick();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0][0], '-');
    EXPECT_EQ(got[1][0], '-');
    EXPECT_EQ(got[2], added(idOf(P::airlet2TxB, "C")));
}

TEST_F(HidDevicesTest, NoDeviceSetRemovesEverything)
{
    plug(unitDesc(P::airlet2Tx, "A"));
    plug(unitDesc(P::airlet2Rx, "B"));
    makeTable();
    backend.setNoDeviceSet(true);
    const auto got = tick();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_TRUE(collectDeviceIds(*table).empty());
    backend.setNoDeviceSet(false);
    EXPECT_EQ(tick().size(), 2u);
}

TEST_F(HidDevicesTest, WithoutHidAccessTheTableStaysEmpty)
{
    plug(unitDesc(P::airlet2Tx, "A"));
    backend.setStartFails(true);
    makeTable();
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(collectDeviceIds(*table).empty());
}

TEST_F(HidDevicesTest, UnitGoneBeforeItsProbeGetsTheEmptySerialIdAndLeavesNextTime)
{
    makeTable();
    const auto unit = plug(unitDesc(P::sedge, "SEDGE-1"));
    backend.vanishAfterNextEnumerate(unit);
    const int emptySerialId = idOf(P::sedge, "");
    EXPECT_EQ(tick(), std::vector<std::string> { added(emptySerialId) });
    const auto info = table->GetDeviceInfo(emptySerialId);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->serialNumber, "");
    EXPECT_EQ(info->versionMajor, 255);
    EXPECT_EQ(info->versionPatch, 255);
    EXPECT_EQ(tick(), std::vector<std::string> { removed(emptySerialId) });
}

TEST_F(HidDevicesTest, TwoUnitsWithOneIdAreAnnouncedOnceAndHandOver)
{
    makeTable();
    const auto first = plug(unitDesc(P::airlet2Tx, "SAME"));
    const auto second = plug(unitDesc(P::airlet2Tx, "SAME"));
    const int id = idOf(P::airlet2Tx, "SAME");
    EXPECT_EQ(tick(), std::vector<std::string> { added(id) });
    const auto holder = table->GetDeviceInfo(id)->uniqueId;
    EXPECT_EQ(holder, backend.description(first)->osUniqueId);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tick().empty()) << "refresh " << i;
    EXPECT_EQ(table->GetDeviceInfo(id)->uniqueId, holder);

    // The holder leaves: the other unit takes the id over in the same refresh.
    backend.unplug(first);
    EXPECT_EQ(tick(), (std::vector<std::string> { removed(id), added(id) }));
    EXPECT_EQ(table->GetDeviceInfo(id)->uniqueId, backend.description(second)->osUniqueId);
    EXPECT_TRUE(tick().empty());

    // The shadowed one leaving is not news; the holder leaving is.
    const auto third = plug(unitDesc(P::airlet2Tx, "SAME"));
    EXPECT_TRUE(tick().empty());
    backend.unplug(third);
    EXPECT_TRUE(tick().empty());
    backend.unplug(second);
    EXPECT_EQ(tick(), std::vector<std::string> { removed(id) });
}

TEST_F(HidDevicesTest, SlotsMayCallBackIntoTheTable)
{
    plug(unitDesc(P::airlet2Tx, "A"));
    HidDevices* self = nullptr;
    bool sawInfo = false;
    auto t = std::make_unique<HidDevices>(backend, clock);
    self = t.get();
    t->deviceAdded.connect([&](int id) {
        self->Open(id);
        sawInfo = self->GetDeviceInfo(id).has_value() && self->IsOpen(id);
        self->Release(id);
    });
    t->deviceRemoved.connect([&](int id) { EXPECT_FALSE(self->GetDeviceInfo(id)); });
    plug(unitDesc(P::airlet2Rx, "B"));
    clock.advance(250);
    EXPECT_TRUE(sawInfo);
}

TEST_F(HidDevicesTest, RefreshFromASlotAnnouncesNothingTwice)
{
    const auto a = plug(unitDesc(P::airlet2Tx, "A"));
    const auto b = plug(unitDesc(P::airlet2Rx, "B"));
    makeTable();
    table->deviceRemoved.connect([this](int) { table->Refresh(); });
    table->deviceAdded.connect([this](int) { table->Refresh(); });
    backend.unplug(a);
    backend.unplug(b);
    plug(unitDesc(P::airlet2TxB, "C"));
    const int first = idOf(P::airlet2Tx, "A"), second = idOf(P::airlet2Rx, "B");
    EXPECT_EQ(tick(), (std::vector<std::string> { removed(std::min(first, second)), removed(std::max(first, second)),
                                                  added(idOf(P::airlet2TxB, "C")) }));
}

// --- nodes this user may not open -------------------------------------------

hid::DeviceDesc onNode(hid::DeviceDesc desc, std::string node)
{
    desc.node = std::move(node);
    return desc;
}

TEST_F(HidDevicesTest, AUnitThisUserMayNotOpenIsToldOfOnceAndGetsNoEntryUntilItsAccessChanges)
{
    const auto refused = plug(onNode(unitDesc(P::mixaraStudio, "MXS-1"), "/dev/hidraw4"));
    backend.setOpenDenied(refused, true);
    plug(unitDesc(P::mixaraCompact, "MXC-1"));
    makeTable();
    const int refusedId = idOf(P::mixaraStudio, "MXS-1");
    EXPECT_EQ(collectDeviceIds(*table), std::vector<int> { idOf(P::mixaraCompact, "MXC-1") });
    EXPECT_EQ(notices, std::vector<std::string> { "cannot open /dev/hidraw4 (Mixara Studio): permission denied; the "
                                                  "udev rule /etc/udev/rules.d/70-mixara-app.rules lets the user at "
                                                  "the seat open it (scripts/setup installs it)" });

    // No retries while nothing changes: one try in all, one line in all.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(tick().empty());
    EXPECT_EQ(backend.openAttempts(refused), 1u);
    EXPECT_EQ(notices.size(), 1u);

    // The rule applied: the node's access list changes and the unit is taken on.
    backend.setOpenDenied(refused, false);
    EXPECT_EQ(tick(), std::vector<std::string> { added(refusedId) });
    EXPECT_EQ(table->GetDeviceInfo(refusedId)->serialNumber, "MXS-1");
    EXPECT_EQ(backend.openCount(refused), 0u) << "the trial open is closed again";
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(HidDevicesTest, ARefusedNodeIsTriedAgainOnlyWhenItChangesAndToldOfAgainOnlyWhenPluggedAnew)
{
    const auto unit = plug(onNode(unitDesc(P::tidel, "TDL-1"), "/dev/hidraw9"));
    backend.setOpenDenied(unit, true);
    makeTable();
    ASSERT_EQ(notices.size(), 1u);

    // Its access list changed but still leaves this user out: one more try, no more words.
    backend.setOpenDenied(unit, false);
    backend.setOpenDenied(unit, true);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(backend.openAttempts(unit), 2u);
    EXPECT_EQ(notices.size(), 1u);

    // Plugged in again it is another device node: told of once more.
    ASSERT_TRUE(backend.replug(unit));
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(backend.openAttempts(unit), 3u);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], notices[0]);
    EXPECT_TRUE(collectDeviceIds(*table).empty());
}

// What lets the user open it: for an install, the rule it put in its prefix
// and a new login, with the copy into udev's own folder where udev does not
// read that one; for a build folder, the rule scripts/setup installs.
TEST_F(HidDevicesTest, ThePermissionLineNamesTheRuleOfTheInstallOrOfTheSetup)
{
    struct Case
    {
        std::string installedRule, remedy;
    };
    const Case cases[] = {
        { "", "the udev rule /etc/udev/rules.d/70-mixara-app.rules lets the user at the seat open it (scripts/setup "
              "installs it)" },
        { "/usr/local/lib/udev/rules.d/70-mixara-app.rules",
          "the udev rule /usr/local/lib/udev/rules.d/70-mixara-app.rules, which the install put there, lets the user at "
          "the seat open it: log in again, or plug the device in again" },
        { "/usr/lib/udev/rules.d/70-mixara-app.rules",
          "the udev rule /usr/lib/udev/rules.d/70-mixara-app.rules, which the install put there, lets the user at the "
          "seat open it: log in again, or plug the device in again" },
        { "/opt/mixara/lib/udev/rules.d/70-mixara-app.rules",
          "the udev rule /opt/mixara/lib/udev/rules.d/70-mixara-app.rules, which the install put there, lets the user "
          "at the seat open it once copied into /etc/udev/rules.d (udev does not read /opt/mixara/lib/udev/rules.d): "
          "then log in again, or plug the device in again" },
    };
    const auto unit = plug(onNode(unitDesc(P::mixaraStudio, "MXS-1"), "/dev/hidraw4"));
    backend.setOpenDenied(unit, true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.installedRule);
        notices.clear();
        makeTable(c.installedRule);
        EXPECT_EQ(notices, std::vector<std::string> { "cannot open /dev/hidraw4 (Mixara Studio): permission denied; "
                                                      + c.remedy });
        table.reset();
    }
}

TEST_F(HidDevicesTest, AnOpenRefusedForAnotherReasonStillListsTheUnitAndSaysNothing)
{
    const auto unit = plug(unitDesc(P::karstMini, "KM"));
    backend.setRefuseOpen(unit, true);
    makeTable();
    EXPECT_EQ(collectDeviceIds(*table), std::vector<int> { idOf(P::karstMini, "KM") });
    EXPECT_TRUE(notices.empty());
}

// --- open and release -------------------------------------------------------

TEST_F(HidDevicesTest, OpensAreCounted)
{
    const auto unit = plug(unitDesc(P::dunlin, "DUN"));
    makeTable();
    const int id = idOf(P::dunlin, "DUN");
    table->Open(id);
    table->Open(id);
    EXPECT_EQ(backend.openCount(unit), 1u);
    table->Release(id);
    EXPECT_TRUE(table->IsOpen(id));
    table->Release(id);
    EXPECT_FALSE(table->IsOpen(id));
    EXPECT_EQ(backend.openCount(unit), 0u);
    table->Release(id); // a third does nothing
    EXPECT_FALSE(table->IsOpen(id));

    table->Open(12345); // not listed: nothing
    EXPECT_FALSE(table->IsOpen(12345));

    {
        HidDeviceHandle handle(*table, id);
        EXPECT_TRUE(table->IsOpen(id));
    }
    EXPECT_FALSE(table->IsOpen(id));
}

TEST_F(HidDevicesTest, HundredAndFirstOpenFindsNoSlot)
{
    std::vector<hidsim::UnitHandle> units;
    for (int i = 0; i <= HidDevices::maxOpenDevices; ++i)
        units.push_back(plug(unitDesc(P::airlet2Tx, "U" + std::to_string(i))));
    makeTable();
    ASSERT_EQ(collectDeviceIds(*table).size(), units.size()) << "listing needs no slot";
    for (int i = 0; i <= HidDevices::maxOpenDevices; ++i)
        table->Open(idOf(P::airlet2Tx, "U" + std::to_string(i)));

    const int last = idOf(P::airlet2Tx, "U" + std::to_string(HidDevices::maxOpenDevices));
    EXPECT_FALSE(table->IsOpen(last));
    EXPECT_EQ(backend.openCount(units.back()), 0u);
    EXPECT_TRUE(table->IsOpen(idOf(P::airlet2Tx, "U99")));

    table->Release(idOf(P::airlet2Tx, "U0"));
    table->Open(last);
    EXPECT_TRUE(table->IsOpen(last));
    inject(units.back(), 4, { 0x42 });
    std::uint8_t b = 0;
    EXPECT_TRUE(table->Read(last, &b, 1));
    EXPECT_EQ(b, 0x42);
}

TEST_F(HidDevicesTest, RefusedOpenKeepsARecordThatNeitherWritesNorReads)
{
    const auto unit = plug(unitDesc(P::karstMini, "KM"));
    backend.setRefuseOpen(unit, true);
    makeTable();
    const int id = idOf(P::karstMini, "KM");
    table->Open(id);
    EXPECT_TRUE(table->IsOpen(id));
    const std::uint8_t cmd[] = { 1 };
    EXPECT_FALSE(table->Write(id, 1, cmd, 1));
    backend.inject(unit, 4, { 1, 2 });
    backend.flush();
    std::uint8_t out = 0;
    EXPECT_FALSE(table->Read(id, &out, 1));
}

TEST_F(HidDevicesTest, DepartureClosesAnOpenDeviceWhateverItsCount)
{
    const auto unit = plug(unitDesc(P::vesperTx, "VES"));
    makeTable();
    const int id = idOf(P::vesperTx, "VES");
    table->Open(id);
    table->Open(id);
    table->SetDeviceFlag(id);
    EXPECT_TRUE(table->IsDeviceFlagSet(id));

    backend.replug(unit);
    tick();
    EXPECT_FALSE(table->IsOpen(id));
    EXPECT_EQ(backend.openCount(unit), 0u);
    const std::uint8_t cmd[] = { 1 };
    EXPECT_FALSE(table->Write(id, 1, cmd, 1));
    std::uint8_t out[4] {};
    EXPECT_FALSE(table->Read(id, out, 4));

    table->Open(id); // the same id again: a fresh record
    EXPECT_TRUE(table->IsOpen(id));
    EXPECT_FALSE(table->IsDeviceFlagSet(id));
    table->Release(id);
    EXPECT_FALSE(table->IsOpen(id));
}

TEST_F(HidDevicesTest, DestroyingTheTableClosesItsDevices)
{
    const auto unit = plug(unitDesc(P::vesperTx, "VES"));
    makeTable();
    table->Open(idOf(P::vesperTx, "VES"));
    EXPECT_EQ(backend.openCount(unit), 1u);
    table.reset();
    EXPECT_EQ(backend.openCount(unit), 0u);
    backend.inject(unit, 4, { 1 }); // nobody listens any more
    EXPECT_TRUE(backend.flush());
}

// --- output ----------------------------------------------------------------

TEST_F(HidDevicesTest, WriteSendsTheReportIdThenTheBytes)
{
    const auto unit = plug(unitDesc(P::mixaraStudio, "MXS"));
    makeTable();
    const int id = idOf(P::mixaraStudio, "MXS");
    const std::vector<std::uint8_t> chunk(255, 0xAB);
    EXPECT_FALSE(table->Write(id, 3, chunk.data(), 255)) << "not open";
    table->Open(id);
    EXPECT_TRUE(table->Write(id, 3, chunk.data(), 255));
    const std::uint8_t raw[] = { 9, 8, 7 };
    EXPECT_TRUE(table->Write(id, 0, raw, 3));
    EXPECT_FALSE(table->Write(id, 3, nullptr, 4));

    const auto log = backend.outputLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].reportId, 3);
    EXPECT_EQ(log[0].bytes, chunk);
    EXPECT_EQ(log[1].reportId, 0);
    EXPECT_EQ(log[1].bytes, (std::vector<std::uint8_t> { 9, 8, 7 }));

    backend.setWriteFails(unit, true);
    EXPECT_FALSE(table->Write(id, 3, raw, 3));
}

// --- input -----------------------------------------------------------------

class HidInputTest : public HidDevicesTest
{
protected:
    int openUnit(hid::DeviceDesc desc)
    {
        const auto serial = desc.serial;
        const auto pid = desc.productId;
        unit = plug(std::move(desc));
        makeTable();
        const int id = idOf(pid, serial);
        table->Open(id);
        return id;
    }
    hidsim::UnitHandle unit;
};

TEST_F(HidInputTest, ReadGivesTheBytesAfterTheReportId)
{
    const int id = openUnit(unitDesc(P::mixaraStudio, "MXS"));
    std::uint8_t out[2] = { 0xEE, 0xEE };
    EXPECT_FALSE(table->Read(id, out, 2));
    EXPECT_EQ(out[0], 0xEE) << "an empty read touches nothing";

    inject(unit, 4, { 0xB1, 0xB2 });
    ASSERT_TRUE(table->Read(id, out, 2));
    EXPECT_EQ(out[0], 0xB1);
    EXPECT_EQ(out[1], 0xB2);
    EXPECT_FALSE(table->Read(id, out, 2));

    inject(unit, 4, { 0xB3, 0xB4, 0xB5 });
    std::uint8_t reportId = 0;
    std::uint8_t chunk[8] {};
    std::size_t length = 0;
    ASSERT_TRUE(table->Read(id, reportId, chunk, sizeof chunk, &length));
    EXPECT_EQ(reportId, 4);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(chunk[2], 0xB5);
}

TEST_F(HidInputTest, UnnumberedReportsReadTheSame)
{
    auto d = unitDesc(P::karstOne, "K1");
    d.hasReportIds = false;
    d.maxInputReportSize = 64; // a power of two: a full report must still fit its slot
    const int id = openUnit(d);
    inject(unit, 0, { 0xC1, 0xC2 });
    std::uint8_t out[2] {};
    ASSERT_TRUE(table->Read(id, out, 2));
    EXPECT_EQ(out[0], 0xC1);
    EXPECT_EQ(out[1], 0xC2);

    std::vector<std::uint8_t> full(64);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<std::uint8_t>(i + 1);
    inject(unit, 0, full);
    std::uint8_t reportId = 0xAA;
    std::vector<std::uint8_t> back(64);
    ASSERT_TRUE(table->Read(id, reportId, back.data(), back.size()));
    EXPECT_EQ(reportId, 0);
    EXPECT_EQ(back, full);
    EXPECT_EQ(table->GetInputStats(id)->cut, 0u);
}

TEST_F(HidInputTest, ShortReportIsZeroFilledNotStale)
{
    const int id = openUnit(unitDesc(P::mixaraStudio, "MXS"));
    inject(unit, 4, std::vector<std::uint8_t>(8, 0x77));
    std::uint8_t out[8];
    ASSERT_TRUE(table->Read(id, out, 8));
    // Go once round the ring so that the short report reuses that slot.
    for (std::size_t i = 0; i < 1023; ++i)
        backend.inject(unit, 4, { 0x11 });
    ASSERT_TRUE(backend.flush());
    for (std::size_t i = 0; i < 1023; ++i)
        ASSERT_TRUE(table->Read(id, out, 1));
    inject(unit, 4, { 0x22, 0x33 });
    std::uint8_t last[8];
    ASSERT_TRUE(table->Read(id, last, 8));
    EXPECT_EQ(last[0], 0x22);
    EXPECT_EQ(last[1], 0x33);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(last[i], 0) << i;
}

TEST_F(HidInputTest, ReportsLongerThanTheSlotAreCutAndReadsStayInside)
{
    auto d = unitDesc(P::mixaraStudio, "MXS");
    d.maxInputReportSize = 8; // the device claims 8 and sends more
    const int id = openUnit(d);
    std::vector<std::uint8_t> big(300);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i);
    inject(unit, 4, big);

    const auto stats = table->GetInputStats(id);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->stride, 8u);
    EXPECT_EQ(stats->cut, 1u);

    std::uint8_t out[255];
    std::fill(std::begin(out), std::end(out), 0xEE);
    ASSERT_TRUE(table->Read(id, out, 255)); // far more than the slot
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], i);
    for (int i = 8; i < 255; ++i)
        ASSERT_EQ(out[i], 0) << i;
}

TEST_F(HidInputTest, DeviceWithoutReportSizeStoresNothing)
{
    auto d = unitDesc(P::mixaraStudio, "MXS");
    d.maxInputReportSize = 0;
    const int id = openUnit(d);
    inject(unit, 4, { 1, 2, 3 });
    std::uint8_t out[3];
    EXPECT_FALSE(table->Read(id, out, 3));
    EXPECT_EQ(table->GetInputStats(id)->refused, 1u);
}

TEST_F(HidInputTest, FullRingDropsTheOldest)
{
    struct Case
    {
        int sent;
        int kept;
    };
    for (const Case c : { Case { 1023, 1023 }, Case { 1024, 1023 }, Case { 1025, 1023 }, Case { 3000, 1023 } })
    {
        const int id = openUnit(unitDesc(P::mixaraStudio, "MXS"));
        for (int i = 1; i <= c.sent; ++i)
            backend.inject(unit, 4, { static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8) });
        ASSERT_TRUE(backend.flush());
        EXPECT_EQ(table->GetInputStats(id)->overrun, static_cast<std::uint64_t>(c.sent - c.kept)) << c.sent;

        int expected = c.sent - c.kept + 1; // the newest ones, in order
        std::uint8_t out[2];
        while (table->Read(id, out, 2))
        {
            ASSERT_EQ(out[0] | (out[1] << 8), expected) << c.sent;
            ++expected;
        }
        EXPECT_EQ(expected, c.sent + 1) << c.sent;
        table.reset();
        backend.unplug(unit);
    }
}

// Three readers poll while another thread injects; a fourth opens and
// releases a second holder the whole time. Run under ThreadSanitizer.
TEST_F(HidInputTest, ReadersAndInjectorRunTogether)
{
    const int id = openUnit(unitDesc(P::mixaraStudio, "MXS"));
    constexpr std::uint32_t total = 100000;
    std::atomic<bool> injecting { true };
    std::atomic<std::uint64_t> received { 0 };
    std::atomic<bool> outOfOrder { false };

    std::thread injector([&] {
        for (std::uint32_t i = 1; i <= total; ++i)
            backend.inject(unit, 4, { static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                      static_cast<std::uint8_t>(i >> 16), 0 });
        backend.flush();
        injecting = false;
    });
    std::thread holder([&] {
        while (injecting)
        {
            table->Open(id);
            table->Release(id);
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            std::uint32_t last = 0;
            std::uint8_t out[4];
            for (;;)
            {
                const bool more = injecting.load();
                if (table->Read(id, out, 4))
                {
                    const std::uint32_t v = out[0] | (out[1] << 8) | (out[2] << 16);
                    if (v <= last)
                        outOfOrder = true;
                    last = v;
                    ++received;
                }
                else if (!more)
                    break;
                else
                    std::this_thread::yield();
            }
        });
    injector.join();
    holder.join();
    for (auto& t : readers)
        t.join();

    EXPECT_FALSE(outOfOrder);
    const auto stats = table->GetInputStats(id);
    ASSERT_TRUE(stats);
    EXPECT_EQ(received.load() + stats->overrun, total);
    EXPECT_EQ(stats->unread, 0u);
}

} // namespace

// --- a unit's request lock ----------------------------------------------------

TEST(FairMutex, TakersGetItInTheOrderTheyAsked)
{
    FairMutex lock;
    lock.lock();
    std::mutex orderMutex;
    std::vector<char> order;
    const auto taker = [&](char name) {
        return std::thread([&, name] {
            std::lock_guard<FairMutex> held(lock);
            std::lock_guard<std::mutex> o(orderMutex);
            order.push_back(name);
        });
    };
    // Each one waits before the next one asks.
    auto waitQueued = [&](std::uint64_t n) {
        while (lock.queued() < n)
            std::this_thread::yield();
    };
    std::thread first = taker('a');
    waitQueued(2);
    std::thread second = taker('b');
    waitQueued(3);
    std::thread third = taker('c');
    waitQueued(4);
    EXPECT_FALSE(lock.try_lock()) << "held, and others wait";
    lock.unlock();
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(order, (std::vector<char> { 'a', 'b', 'c' }));
    EXPECT_EQ(lock.queued(), 0u);
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}
