// The device list on the program's session over the virtual HID backend:
// which tile each listed device gets, where docked units go, how the tiles
// stack for the selection, and rebuilds under churn.
#include "app/sidebar/ConnectedDevices.h"
#include "app/sidebar/ConsoleTiles.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SpecialTiles.h"
#include "tests/app/sidebar/SidebarTestSupport.h"
#include "tests/app/sidebar/TileClasses.h"

#include "devices/wireless/WirelessTxDevice.h"
#include "lumara/link/LumaraDevices.h"
#include "session/SessionInfo.h"
#include "tools/SessionUnitModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tile_tests;
using sidebar_tests::classOf;
using K = BaseSessionInfo::Type;

class DeviceList : public sidebar_tests::SidebarTest
{
protected:
    // The panel was built on the session, table and properties of the base fixture, so it is
    // released before they are.
    ~DeviceList() override { list.reset(); }

    // Tests set their scene first and call this afterwards, so that the first build already sees
    // it. Later changes reach the panel through the properties or through deviceListChanged, which
    // tests call themselves unless they use followSession.
    void build()
    {
        list = std::make_unique<DeviceListPanel>(*program, *table, *usb.detector, deviceListChanged, firmwareRequest,
                                                 programRequest, current, settings, uiMode, volumes, appSettings);
    }

    // Every tile as "class at y+height", hidden ones marked.
    std::vector<std::string> shown() const
    {
        // Y is relative to the list and the order is that of the tiles, so one comparison covers
        // kind, place, height and visibility together.
        std::vector<std::string> out;
        for (auto* tile : list->getTiles())
        {
            std::ostringstream s;
            s << classOf(*tile) << " at " << tile->getY() << "+" << tile->getHeight();
            if (!tile->isVisible())
                s << " hidden";
            out.push_back(s.str());
        }
        return out;
    }

    // Null means that the device has no tile of its own, which is the expected result for a unit
    // sitting in a charge case.
    const DeviceComponent* tileOf(UID uid) const
    {
        for (auto* tile : list->getTiles())
            if (tile->uid == uid)
                return tile;
        return nullptr;
    }

    UID unit(std::uint32_t kind, std::uint16_t productId, const std::string& serial)
    {
        return UID(kind, arrive(productId, serial));
    }

    // A unit that only the HID table knows: the session, held from now on,
    // takes on no more units.
    UID hidOnly(std::uint32_t kind, std::uint16_t productId, const std::string& serial)
    {
        // The suspension is not lifted again, so units that need a real session record have to
        // arrive before the first call of this or of recordOn.
        session->suspended.set(true);
        return unit(kind, productId, serial);
    }

    // A record of kind, with serial as its identity, on a unit seen only
    // over HID: no device object polls it.
    UID recordOn(std::uint32_t kind, const std::string& serial)
    {
        // The plugged unit only supplies an id that the HID table knows as present. The record
        // then takes that unit number under the wanted kind, so the list treats the record as
        // connected hardware.
        const UID seen = hidOnly(K::None, P::dunlin, serial);
        const UID u(kind, seen.unit());
        record(u).serialNumber = serial;
        return u;
    }

    void dock(UID u, const juce::String& caseId)
    {
        auto& r = session->GetDevice(u);
        // The case id is written before the docked switch, so code reacting to the switch already
        // finds the id.
        r.chargeCaseText.set(caseId);
        r.chargeCaseSwitch4.set(true);
    }

    std::unique_ptr<DeviceListPanel> list;
};

// The scene runs before the panel is built; tiles and listHeight describe the result of that first
// build.
struct StackCase
{
    const char* name;
    std::function<void(DeviceList&)> scene;
    std::vector<std::string> tiles;
    int listHeight;
};

// As a friend, StackScenes may use the fixture's protected members through this type.
class DeviceListStacks : public DeviceList, public ::testing::WithParamInterface<StackCase>
{
public:
    friend struct StackScenes;
};

struct StackScenes
{
    // Valid only for the object that TEST_P passes in, which is a DeviceListStacks.
    static DeviceListStacks& f(DeviceList& base) { return static_cast<DeviceListStacks&>(base); }

    static void nothing(DeviceList&) {}
    static void threeUnits(DeviceList& base)
    {
        for (const auto* serial : { "S2-1", "S2-2", "S2-3" })
            f(base).arrive(P::sable2, serial);
    }
    // The real arrivals come first because hidOnly and recordOn suspend the session. The result
    // does not follow the order of these calls: the HID-only unit, added fourth from last, ends up
    // second in the list.
    static void everyRule(DeviceList& base)
    {
        auto& t = f(base);
        t.usb.plugUsbConsole("LMR-USB");
        t.arrive(P::mixaraStudio, "MXS-1");
        t.arrive(P::vesperChargeCase, "CASE-1");
        t.arrive(P::karstMini, "KM-1");
        t.hidOnly(K::Sable2, P::sable2, "S2-GONE");
        t.recordOn(K::ConsoleVolume, "VOL-1");
        t.recordOn(K::ConsoleVolume, "VOL-2");
        t.appSettings.localContentsPath.set("/home/user/Recordings");
    }
    // Kinds without a tile class of their own, even a bare number such as 40, must still give an
    // ordinary tile and not a gap.
    static void unknownKinds(DeviceList& base)
    {
        auto& t = f(base);
        t.recordOn(K::None, "K0");
        t.recordOn(K::Hub, "K33");
        t.recordOn(40, "K40");
    }
};

TEST_P(DeviceListStacks, GivesEachDeviceItsTileStackedOnePixelApart)
{
    GetParam().scene(*this);
    build();
    EXPECT_EQ(shown(), GetParam().tiles);
    // Each tile is followed by one pixel, the last one included: three tiles of 90 give 3 * 91 =
    // 273, and the long list ends at 658 + 97 + 1 = 756. An empty list has height 0.
    EXPECT_EQ(list->getBounds(), juce::Rectangle<int>(0, 0, 311, GetParam().listHeight));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>()) << "nothing selected";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DeviceListStacks,
    ::testing::Values(
        StackCase { "NoDevices", StackScenes::nothing, {}, 0 },
        StackCase { "ThreeUnits", StackScenes::threeUnits, { "tile at 0+90", "tile at 91+90", "tile at 182+90" }, 273 },
        StackCase { "EveryRuleInListOrder",
                    StackScenes::everyRule,
                    { "usb console at 0+90", "outdated at 91+90", "console at 182+97",
                      "storage 'Removable Storage 1' at 280+97", "storage 'Removable Storage 2' at 378+97",
                      "case at 476+90", "tile at 567+90", "storage 'Local Recordings' at 658+97" },
                    756 },
        StackCase { "KindsOutsideTheTablesGetOrdinaryTiles",
                    StackScenes::unknownKinds,
                    { "tile at 0+90", "tile at 91+90", "tile at 182+90" },
                    273 }),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// Hidden tiles are not moved: the third keeps its y of 182 while the selected one goes to 0. The
// list shrinks to that one tile and its pixel, 91, and clearing the selection has to restore the
// full stack.
TEST_F(DeviceList, SelectingOneShowsItAloneAtTheTopAndNoneBringsAllBack)
{
    for (const auto* serial : { "S2-1", "S2-2", "S2-3" })
        arrive(P::sable2, serial);
    build();
    ASSERT_EQ(list->getTiles().size(), 3);
    // The ids are read from the tiles because the list's order need not be the order of plugging.
    const UID first = list->getTiles()[0]->uid;
    const UID second = list->getTiles()[1]->uid;
    current.set(second);
    EXPECT_EQ(shown(), (std::vector<std::string> { "tile at 0+90 hidden", "tile at 0+90", "tile at 182+90 hidden" }));
    EXPECT_EQ(tileOf(second)->getBounds(), juce::Rectangle<int>(0, 0, 311, 90));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 90));
    EXPECT_EQ(list->getHeight(), 91);

    current.set(UID());
    EXPECT_EQ(shown(), (std::vector<std::string> { "tile at 0+90", "tile at 91+90", "tile at 182+90" }));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>());
    EXPECT_EQ(list->getHeight(), 273);
    EXPECT_EQ(tileOf(first)->getY(), 0);
}

TEST_F(DeviceList, RemovableStorageIsNumberedFromOneAtEveryRebuild)
{
    const UID a = recordOn(K::ConsoleVolume, "VOL-A");
    const UID b = recordOn(K::ConsoleVolume, "VOL-B");
    build();
    // Round 0 checks the first build and round 1 the build after the signal. A counter carried
    // over between builds would show as 3 and 4.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_NE(tileOf(a), nullptr);
        ASSERT_NE(tileOf(b), nullptr);
        EXPECT_EQ(classOf(*tileOf(a)), "storage 'Removable Storage 1'");
        EXPECT_EQ(classOf(*tileOf(b)), "storage 'Removable Storage 2'");
        deviceListChanged();
    }
}

// No deviceListChanged is sent here, so the panel itself has to watch the setting, both when a
// path appears and when it is taken away.
TEST_F(DeviceList, LocalRecordingsRowFollowsTheSettingAtOnce)
{
    arrive(P::sable2, "S2-1");
    build();
    EXPECT_EQ(shown(), std::vector<std::string> { "tile at 0+90" });
    appSettings.localContentsPath.set("/home/user/Recordings");
    EXPECT_EQ(shown(), (std::vector<std::string> { "tile at 0+90", "storage 'Local Recordings' at 91+97" }));
    EXPECT_EQ(list->getTiles().getLast()->uid, DeviceListPanel::localRecordings);
    appSettings.localContentsPath.set("");
    EXPECT_EQ(shown(), std::vector<std::string> { "tile at 0+90" });
}

// The console is selected before the panel exists, so the first build has to place the tile and
// then make its rows; rows made earlier would lack the width of 311. The height is 97 + 22 + 22 =
// 141.
TEST_F(DeviceList, SelectedConsoleIsPlacedBeforeItsStorageRowsAreBuilt)
{
    setVolume(0, "64000000000|16000000000|1|1|1");
    const UID console = unit(K::MixaraStudio, P::mixaraStudio, "MXS-1");
    arrive(P::sable2, "S2-1");
    current.set(console);
    build();
    auto* tile = dynamic_cast<const Mixara2Device*>(tileOf(console));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getBounds(), juce::Rectangle<int>(0, 0, 311, 141)) << "its row shows in the first build";
    ASSERT_NE(tile->getVolumeRow(0), nullptr);
    EXPECT_EQ(tile->getVolumeRow(0)->getBounds(), juce::Rectangle<int>(0, 97, 311, 22));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 141));

    // The list has to follow a tile that grows by itself: the second volume adds 22, giving 163
    // for the tile and 164 for the list with its closing pixel.
    setVolume(1, "32000000000|1000000000|1|1|1");
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 163)) << "grown while selected";
    EXPECT_EQ(list->getHeight(), 164);
}

// The version requirement set here names only the transmitter's product, so the receiver's own
// firmware is not what marks it. The receiver shows as outdated because of the unit paired with
// it.
TEST_F(DeviceList, ReceiverHeldBackByAnOutdatedTransmitterIsOutdated)
{
    auto model = std::make_shared<hidsim::FirmwareQueryModel>();
    handles.push_back(backend.plug({ testing_support::unitDesc(P::vesperRx, "VR-1"), model }));
    clock.advance(250);
    ASSERT_TRUE(session_test::settleArrivals(*session));
    // The id follows from vendor, product and serial, so the test can name the record without
    // searching for it.
    const int id = HidDevices::MakeDeviceId(makerUsbVendorId, P::vesperRx, "VR-1");
    const UID receiver(K::VesperRx, id);
    ASSERT_TRUE(session->GetDevice(receiver).connected.get());
    auto* tx = session->GetPairedTransmitter(UID(K::PairedTx1, id));
    ASSERT_NE(tx, nullptr);
    tables.setRequiredFirmwareVersions({ { P::vesperTx, { 2, 0, 0 }, "2.0.0", 0 } });
    // Product and version are filled in before presence is reported, so the transmitter can be
    // judged as soon as it appears: 0.0.1 against the required 2.0.0.
    tx->productId.set(P::vesperTx);
    tx->firmwareVersion.set({ 0, 0, 1 });
    tx->presenceReset.set(true);
    ASSERT_TRUE(session->IsPairedTransmitterOutdated(UID(K::PairedTx1, id)))
        << "the tables ask for a newer transmitter";
    build();
    ASSERT_NE(tileOf(receiver), nullptr);
    EXPECT_EQ(classOf(*tileOf(receiver)), "outdated");
}

// Being in discovery's table is enough for a place in the list, but the ordinary tile needs a
// connected record. The rebuild is requested by hand, since this test does not make the list
// follow the session.
TEST_F(DeviceList, NetworkConsoleIsOutdatedUntilTheSessionHasSetItUp)
{
    LumaraDevices::Record found;
    found.name = "Stage";
    found.address = "127.0.0.2";
    found.serialNumber = "LMR-B";
    found.softwareVersion = "1.2.07.1190";
    session->GetLumaraDevices().SetDevice(2, found);
    build();
    const UID console(K::Lumara, 2);
    ASSERT_NE(tileOf(console), nullptr);
    EXPECT_EQ(classOf(*tileOf(console)), "outdated") << "no connected record yet";

    session->GetLumaraDevices().deviceFound(2);
    ASSERT_TRUE(session->GetDevice(console).connected.get());
    deviceListChanged();
    ASSERT_NE(tileOf(console), nullptr);
    EXPECT_EQ(classOf(*tileOf(console)), "tile");
}

TEST_F(DeviceList, UsbVideoConsoleIsSelectedOnlyByItsOwnPseudoDevice)
{
    usb.plugUsbConsole("LMR-USB");
    arrive(P::sable2, "S2-1");
    build();
    ASSERT_EQ(list->getTiles().size(), 2);
    const UID usbConsole(K::Lumara, -1);
    // Same kind but another unit number, so comparing kinds alone would wrongly select the USB
    // tile.
    current.set(UID(K::Lumara, 0));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>()) << "another video console";
    current.set(usbConsole);
    EXPECT_EQ(shown(), (std::vector<std::string> { "usb console at 0+90", "tile at 91+90 hidden" }));
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 90));
}

// --- charge cases ----------------------------------------------------------------

TEST_F(DeviceList, DockedUnitsReportingTheirCaseSitInItsTileAlone)
{
    const UID chargeCase = recordOn(K::ChargeCase, "CASE-1");
    const UID rx = recordOn(K::VesperRx, "VR-1");
    const UID txA = recordOn(K::VesperTx, "VT-1");
    const UID txB = recordOn(K::VesperTx, "VT-2");
    for (const auto u : { rx, txA, txB })
        dock(u, "CASE-1");
    build();
    EXPECT_EQ(shown(), std::vector<std::string> { "case at 0+340" });
    auto* caseTile = dynamic_cast<const VesperCCDevice*>(tileOf(chargeCase));
    ASSERT_NE(caseTile, nullptr);
    // Slot 0 belongs to the receiver and slots 1 and 2 to the transmitters.
    EXPECT_EQ(caseTile->casedDevices[0].get(), rx);
    // The transmitters in list order.
    std::vector<UID> transmitters;
    // Read from the list itself, because the transmitters fill their slots in list order, which
    // need not be the order in which they were plugged.
    for (const auto u : getConnectedDevices(*session, *table, *usb.detector))
        if (u == txA || u == txB)
            transmitters.push_back(u);
    ASSERT_EQ(transmitters.size(), 2u);
    EXPECT_EQ(caseTile->casedDevices[1].get(), transmitters[0]);
    EXPECT_EQ(caseTile->casedDevices[2].get(), transmitters[1]);

    // The docked unit has no tile, so the selection must lead to the tile that holds it.
    current.set(txB);
    EXPECT_EQ(list->selectedTileBounds.get(), juce::Rectangle<int>(0, 0, 311, 340)) << "a docked unit selects its case";
}

// A unit can end in three ways: in a slot with no tile, on a tile of its own, or nowhere. The last
// is an empty expectedTile together with slot -1, as for "CASE-9", which matches no listed case.
struct CaseRuleCase
{
    const char* name;
    int cases;        // charge cases plugged
    int transmitters; // case transmitters plugged; the first is docked
    bool docked;
    const char* caseId;       // of the first transmitter
    bool hidOnlyBeforeCase;   // a device seen only over HID, listed before the case
    const char* expectedTile; // the docked transmitter's own tile, "" for none
    int slot;                 // the case slot it sits in, -1 for none
};

class ChargeCaseRule : public DeviceList, public ::testing::WithParamInterface<CaseRuleCase>
{
};

TEST_P(ChargeCaseRule, PlacesTheUnitByDockedStateCaseIdAndCount)
{
    const auto& c = GetParam();
    std::vector<UID> cases;
    for (int i = 0; i < c.cases; ++i)
        cases.push_back(recordOn(K::ChargeCase, "CASE-" + std::to_string(i + 1)));
    std::vector<UID> txs;
    for (int i = 0; i < c.transmitters; ++i)
        txs.push_back(recordOn(K::VesperTx, "VT-" + std::to_string(i + 1)));
    if (c.hidOnlyBeforeCase)
        hidOnly(K::Sable2, P::sable2, "S2-OLD");
    // The other transmitters are docked in the first case, so the unit under test has to compete
    // with them for its slots.
    for (size_t i = 1; i < txs.size(); ++i)
        dock(txs[i], "CASE-1");
    if (c.docked)
        dock(txs[0], c.caseId);
    build();

    // A missing tile is written as an empty text, so both outcomes fit into one comparison with
    // the table.
    const auto* own = tileOf(txs[0]);
    EXPECT_EQ(own != nullptr ? classOf(*own) : "", c.expectedTile);
    // Every case is searched, not just the expected one. In the "CASE-2" row the slot is 1, the
    // first transmitter slot, and no tile remains.
    int slot = -1;
    for (const auto u : cases)
        if (auto* caseTile = dynamic_cast<const VesperCCDevice*>(tileOf(u)))
            for (int s = 0; s < 3; ++s)
                if (caseTile->casedDevices[size_t(s)].get() == txs[0])
                    slot = s;
    EXPECT_EQ(slot, c.slot);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChargeCaseRule,
    ::testing::Values(CaseRuleCase { "NotDocked", 1, 1, false, "", false, "tile", -1 },
                      CaseRuleCase { "EmptyIdOneCaseFits", 1, 1, true, "", false, "", 1 },
                      CaseRuleCase { "EmptyIdPassesOverAnOutdatedTileBeforeTheCase", 1, 1, true, "", true, "", 1 },
                      CaseRuleCase { "EmptyIdTwoCases", 2, 1, true, "", false, "tile", -1 },
                      CaseRuleCase { "EmptyIdNoCase", 0, 1, true, "", false, "", -1 },
                      CaseRuleCase { "EmptyIdThreeTransmittersListed", 1, 3, true, "", false, "", -1 },
                      CaseRuleCase { "IdOfTheSecondCase", 2, 1, true, "CASE-2", false, "", 1 },
                      CaseRuleCase { "IdOfNoListedCase", 1, 1, true, "CASE-9", false, "", -1 }),
    [](const ::testing::TestParamInfo<CaseRuleCase>& info) { return std::string(info.param.name); });

// Five units claim three slots. The case has room for one receiver and two transmitters, so one of
// each kind is left over and has to stay visible. Which ones win is left open.
TEST_F(DeviceList, UnitClaimingATakenCaseSlotKeepsATileOfItsOwn)
{
    const UID chargeCase = recordOn(K::ChargeCase, "CASE-1");
    std::vector<UID> units;
    for (const auto* serial : { "VR-1", "VR-2" })
        units.push_back(recordOn(K::VesperRx, serial));
    for (const auto* serial : { "VT-1", "VT-2", "VT-3" })
        units.push_back(recordOn(K::VesperTx, serial));
    for (const auto u : units)
        dock(u, "CASE-1");
    build();
    auto* caseTile = dynamic_cast<const VesperCCDevice*>(tileOf(chargeCase));
    ASSERT_NE(caseTile, nullptr);
    int cased = 0, own = 0;
    for (const auto u : units)
    {
        const bool inCase = std::any_of(caseTile->casedDevices.begin(), caseTile->casedDevices.end(),
                                        [u](const auto& slot) { return slot.get() == u; });
        cased += inCase;
        own += tileOf(u) != nullptr;
        // Used as an exclusive or: it fails for a unit shown twice as well as for one shown
        // nowhere.
        EXPECT_NE(inCase, tileOf(u) != nullptr) << "each unit once, in the case or on its own";
    }
    EXPECT_EQ(cased, 3) << "one receiver, two transmitters";
    EXPECT_EQ(own, 2);
}

TEST_F(DeviceList, DockedUnitWithoutCaseIdIsRebuiltWhenTheIdArrives)
{
    const UID chargeCase = recordOn(K::ChargeCase, "CASE-1");
    std::vector<UID> txs;
    for (const auto* serial : { "VT-1", "VT-2", "VT-3" })
        txs.push_back(recordOn(K::VesperTx, serial));
    // The first transmitter stays undocked throughout, which explains the ordinary tile in both
    // results.
    dock(txs[1], "CASE-1");
    dock(txs[2], "");
    build();
    EXPECT_EQ(tileOf(txs[2]), nullptr) << "three case transmitters listed: no tile while the id is unknown";
    EXPECT_EQ(shown(), (std::vector<std::string> { "case at 0+160", "tile at 161+90" }));

    // The other transmitter leaves the case before the id arrives, so the first transmitter slot
    // is free for the newcomer. No rebuild is requested: the arriving id alone has to cause it.
    session->GetDevice(txs[1]).chargeCaseSwitch4.set(false);
    session->GetDevice(txs[2]).chargeCaseText.set("CASE-1");
    // Looked up only after the changes, because a rebuild replaces the tiles and an earlier
    // pointer would dangle.
    auto* caseTile = dynamic_cast<const VesperCCDevice*>(tileOf(chargeCase));
    ASSERT_NE(caseTile, nullptr);
    // One unit is still docked, so the case keeps its height of 160, but the undocked transmitter
    // now needs a tile as well: 161 + 90 + 1 puts the last one at 252.
    EXPECT_EQ(caseTile->casedDevices[1].get(), txs[2]) << "rebuilt once the unit reported its case";
    EXPECT_EQ(shown(), (std::vector<std::string> { "case at 0+160", "tile at 161+90", "tile at 252+90" }));
}

// A rebuild replaces the tile whose editor is open, so the typed text has to be carried over to
// the new one. The old tile pointer is not used after the signal.
TEST_F(DeviceList, RenameInProgressReopensOnTheRebuiltTile)
{
    const UID tx = unit(K::MinnowTx, P::minnowTx, "MT-1");
    build();
    ASSERT_TRUE(showOnDesktop(*list));
    current.set(tx);
    auto* tile = dynamic_cast<OrvaneDevice*>(list->getTiles()[0]);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->isNameEditable());
    tile->getNameLabel().showEditor();
    ASSERT_NE(tile->getNameLabel().getCurrentTextEditor(), nullptr);
    tile->getNameLabel().getCurrentTextEditor()->setText("Stage left");

    deviceListChanged();
    ASSERT_EQ(list->getTiles().size(), 1);
    EXPECT_EQ(list->getTiles()[0]->GetEditedName(), "Stage left");
}

TEST_F(DeviceList, RenameEndsOnItsTileWhileTheListFollowsTheSession)
{
    const UID tx = unit(K::MinnowTx, P::minnowTx, "MT-1");
    // Unlike the test above, the rebuild may now come from the session itself, in answer to the
    // new name and while the label is still closing its editor.
    followSession();
    build();
    ASSERT_TRUE(showOnDesktop(*list));
    current.set(tx);
    auto* tile = dynamic_cast<OrvaneDevice*>(list->getTiles()[0]);
    ASSERT_NE(tile, nullptr);
    tile->getNameLabel().showEditor();
    ASSERT_NE(tile->getNameLabel().getCurrentTextEditor(), nullptr);
    tile->getNameLabel().getCurrentTextEditor()->setText("Stage left");
    // False means that the typed text is kept and not discarded, so this commits the new name.
    tile->getNameLabel().hideEditor(false);
    // The rename gets one step of the clock to reach the session and return; the tile is then
    // fetched from the list again and not through the old pointer.
    clock.advance(250);
    EXPECT_EQ(session->GetDevice(tx).name.get(), "Stage left");
    ASSERT_EQ(list->getTiles().size(), 1);
    EXPECT_EQ(list->getTiles()[0]->uid, tx);
}

// --- bad input -------------------------------------------------------------------

TEST_F(DeviceList, FortyDevicesStackWithoutOverlap)
{
    arriveFortyDevices();
    build();
    const auto& tiles = list->getTiles();
    ASSERT_EQ(tiles.size(), 40);
    int outdated = 0;
    for (int i = 0; i < tiles.size(); ++i)
    {
        outdated += classOf(*tiles[i]) == "outdated";
        if (i + 1 < tiles.size())
        {
            // One free pixel between neighbours; the pairwise check below also catches tiles that
            // overlap further apart.
            EXPECT_EQ(tiles[i + 1]->getY(), tiles[i]->getBottom() + 1) << i;
        }
        for (int j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i]->getBounds().intersects(tiles[j]->getBounds())) << i << " " << j;
    }
    // 40 units less these 8 leaves 32 with ordinary tiles. The 8 are listed all the same, because
    // the HID table still knows them.
    EXPECT_EQ(outdated, 8) << "the units the full pool could not take";
    EXPECT_EQ(list->getHeight(), tiles.getLast()->getBottom() + 1);
}

// Unplugs a unit while the list adds its first tile, as a departure arriving
// in the middle of a rebuild would.
struct UnplugDuringRebuild : juce::ComponentListener
{
    std::function<void()> action;
    void componentChildrenChanged(juce::Component&) override
    {
        // The action is emptied before it runs: unplugging makes the list change its children
        // again, which calls this function once more, and the second call must find nothing to do.
        if (auto a = std::exchange(action, nullptr))
            a();
    }
};

// The list follows the session, so the departure asks for a rebuild while one is already running.
// What counts is the end state: one tile for the unit that stayed, in agreement with a fresh call
// of getConnectedDevices.
TEST_F(DeviceList, DeviceGoneMidRebuildLeavesTheListAsTheSessionEnds)
{
    const UID a = unit(K::Sable2, P::sable2, "S2-1");
    const UID b = unit(K::KarstMini, P::karstMini, "KM-1");
    followSession();
    build();
    UnplugDuringRebuild spy;
    spy.action = [this] {
        // The last handle belongs to the unit plugged second, which is b.
        backend.unplug(handles.back());
        clock.advance(250);
    };
    list->addComponentListener(&spy);
    deviceListChanged();
    // The listener is a local object and the list outlives it, so it has to be removed before the
    // test ends.
    list->removeComponentListener(&spy);
    EXPECT_EQ(spy.action, nullptr) << "the unit left during the rebuild";
    ASSERT_EQ(list->getTiles().size(), 1);
    EXPECT_EQ(list->getTiles()[0]->uid, a);
    EXPECT_EQ(tileOf(b), nullptr);
    EXPECT_EQ(getConnectedDevices(*session, *table, *usb.detector), std::vector<UID> { a });
}

TEST_F(DeviceList, ManyPlugAndUnplugCyclesEndWithAnEmptyList)
{
    followSession();
    build();
    const std::uint16_t products[] = { P::sable2, P::karstMini, P::vesperChargeCase, P::mixaraStudio };
    // Products repeat every 4 cycles and serials every 7, so 28 identities take turns and each
    // comes back many times after leaving.
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        handles.push_back(backend.plug(
            { testing_support::unitDesc(products[cycle % 4], "C-" + std::to_string(cycle % 7)), nullptr }));
        clock.advance(250);
        // Every fourth cycle selects the last tile and then unplugs a unit, so the list also has
        // to survive losing its selected device.
        if (cycle % 4 == 0)
            current.set(list->getTiles().isEmpty() ? UID() : list->getTiles().getLast()->uid);
        backend.unplug(handles.back());
        handles.pop_back();
        clock.advance(250);
    }
    // The last selection may name a unit that is gone; clearing it makes the final check one of an
    // unselected, empty list.
    current.set(UID());
    EXPECT_TRUE(list->getTiles().isEmpty());
    EXPECT_EQ(list->getHeight(), 0);
}

} // namespace
