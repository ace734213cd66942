// Which devices the sidebar lists, and in which order, on the program's
// session over the virtual HID backend, the fake USB list and the video
// consoles' discovery table.
#include "app/sidebar/ConnectedDevices.h"

#include "tests/app/sidebar/UsbListSupport.h"
#include "tests/session/SessionTestSupport.h"

#include "devices/wireless/WirelessDevices.h"
#include "lumara/link/LumaraDevices.h"

#include <functional>
#include <sstream>

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;
using K = BaseSessionInfo;

// One id stands for any console on USB, so two of them appear in a list as the same value twice.
constexpr UID usbVideoConsole { 0x20ffffffffull };

// The order of the bases matters: UsbList is built with the clock that SessionFixture owns, and
// start() runs only when both bases are complete.
class ConnectedDevicesFixture : public SessionFixture, public sidebar_tests::UsbList
{
protected:
    ConnectedDevicesFixture() : UsbList(clock) { start(); }
    ~ConnectedDevicesFixture() override
    {
        // This body runs before either base is destroyed, so both detectors end while the session
        // and its clock still stand.
        detector.reset();
        usbDetector.reset();
    }

    // Computed afresh at each call from the session, the HID table and the USB detector, so a test
    // can change the scene and simply ask again.
    std::vector<UID> list() { return getConnectedDevices(*session, *table, *detector); }

    // Plugs a unit and lets the HID table and the session take it; its id.
    int arrive(std::uint16_t productId, const std::string& serial, std::shared_ptr<hidsim::UnitModel> model = nullptr)
    {
        // The handle is kept because unplugLast can only pull the unit plugged most recently.
        handles.push_back(plug(unitDesc(productId, serial), std::move(model)));
        tick();
        return idOf(productId, serial);
    }
    // Needs at least one earlier arrive, since back() on an empty vector is undefined. The closing
    // tick lets the departure be noticed before the caller looks at the list.
    void unplugLast()
    {
        backend.unplug(handles.back());
        handles.pop_back();
        tick();
    }

    // A console in discovery's table; announced, it gets a record.
    void discover(int index, const juce::String& serial, bool announce)
    {
        // The index is both the key in discovery's table and the unit number that the tests expect
        // in the console's UID.
        LumaraDevices::Record r;
        r.name = "Console " + juce::String(index);
        r.serialNumber = serial;
        r.softwareVersion = "1.2.07.1190";
        // The entry has to be in the table before deviceFound names its index. Without the
        // announcement the console stays known to discovery alone, which is how the scenes get
        // network-only consoles.
        session->GetLumaraDevices().SetDevice(index, r);
        if (announce)
            session->GetLumaraDevices().deviceFound(index);
    }

    // A receiver whose two transmitters are both present.
    int arriveReceiverWithTransmitters(const std::string& serial)
    {
        // The receiver needs a unit model behind it here, unlike the other arrivals, which pass
        // none.
        const int id = arrive(P::vesperRx, serial, std::make_shared<hidsim::FirmwareQueryModel>());
        auto* record = session->FindDevice(UID(K::VesperRx, id));
        auto* receiver = record != nullptr ? dynamic_cast<VesperRx*>(record->device.get()) : nullptr;
        if (receiver == nullptr)
        {
            // ASSERT_ macros return void and cannot be used in a function that returns an int, so
            // the failure is recorded by hand and the null receiver is never dereferenced.
            ADD_FAILURE() << "no receiver object";
            return id;
        }
        (*receiver->throughTransmitters[0]).presenceReset.set(true);
        (*receiver->throughTransmitters[1]).presenceReset.set(true);
        // Both transmitters get records under the receiver's own unit number and differ from it
        // only in kind. That makes them candidates for the list, which has to leave them out.
        EXPECT_NE(session->FindDevice(UID(K::PairedTx1, id)), nullptr);
        EXPECT_NE(session->FindDevice(UID(K::PairedTx2, id)), nullptr);
        return id;
    }

    bool hasRecord(UID uid) { return session->FindDevice(uid) != nullptr; }

    std::vector<hidsim::UnitHandle> handles;
};

// Lists are compared as text so that a failure prints readable ids: kind 0 with unit 7 becomes "
// 0:7". Order and duplicates both count in the comparison.
std::string show(const std::vector<UID>& uids)
{
    std::ostringstream out;
    for (const auto uid : uids)
        out << " " << uid.kind() << ":" << uid.unit();
    return out.str();
}

// The scene both builds the situation and returns the expected list, because the HID unit ids are
// only known once the units have arrived.
struct ListCase
{
    const char* name;
    // Sets the scene up and gives the list expected of it.
    std::function<std::vector<UID>(ConnectedDevicesFixture&)> scene;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* out)
{
    *out << c.name;
}

// Friendship with this class gives Scenes access to the fixture's protected members, but only
// through an object of this type. That is why the scenes cast down before touching anything.
class ConnectedDevicesTest : public ConnectedDevicesFixture, public ::testing::WithParamInterface<ListCase>
{
public:
    // The scenes reach the fixture's own members.
    friend struct Scenes;
};

// The scenes take the fixture type because ListCase is declared before the test class. The
// downcast in them is valid only because TEST_P passes its own *this.
struct Scenes
{
    using F = ConnectedDevicesFixture;
    using T = ConnectedDevicesTest;

    static std::vector<UID> nothing(F&) { return {}; }

    static std::vector<UID> restartingForUpdate(F& base)
    {
        auto& f = static_cast<T&>(base);
        const int id = f.arrive(P::sable2, "S2-1");
        // Marked busy before the unit goes, so the session already sees an update in progress when
        // the departure reaches it.
        f.session->busyDeviceIds.push_back(id);
        f.unplugLast();
        EXPECT_TRUE(f.hasRecord(UID(K::Sable2, id))) << "the record stays while the unit restarts";
        return { UID(K::Sable2, id) };
    }

    static std::vector<UID> goneAndNoLongerUpdated(F& base)
    {
        auto& f = static_cast<T&>(base);
        const int id = f.arrive(P::sable2, "S2-1");
        f.session->busyDeviceIds.push_back(id);
        f.unplugLast();
        // Cleared after the last tick, so the record is still there and still says connected. The
        // list must therefore not trust that flag alone.
        f.session->busyDeviceIds.clear();
        EXPECT_TRUE(f.session->GetDevice(UID(K::Sable2, id)).connected.get());
        return {};
    }

    // Both USB consoles have to disappear in favour of the single network entry. That entry is not
    // announced, so it comes from discovery's table and not from a record.
    static std::vector<UID> emptyNetworkSerialHidesUsbConsoles(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.plugUsbConsole("LMR-A");
        f.plugUsbConsole("LMR-B");
        f.discover(0, "", false);
        return { UID(K::Lumara, 0) };
    }

    // Three records exist for this one unit, as the helper checks, and only the receiver's may be
    // listed.
    static std::vector<UID> receiverWithTwoTransmitters(F& base)
    {
        auto& f = static_cast<T&>(base);
        const int id = f.arriveReceiverWithTransmitters("VR-1");
        return { UID(K::VesperRx, id) };
    }

    // Console 3 is now known twice, from discovery and from its record, under the same UID; it
    // must come out once.
    static std::vector<UID> networkConsoleWithRecord(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.discover(3, "LMR-7", true);
        EXPECT_TRUE(f.hasRecord(UID(K::Lumara, 3)));
        return { UID(K::Lumara, 3) };
    }

    static std::vector<UID> networkConsoleAlsoOnUsb(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.discover(3, "LMR-7", true);
        // The USB serial is longer than the network one, "LMR-7-USB0" against "LMR-7", so a test
        // for equal serials would miss the match and list the console twice.
        f.plugUsbConsole("LMR-7-USB0");
        return { UID(K::Lumara, 3) };
    }

    // The serials differ, so both count, although the two entries carry the same id.
    static std::vector<UID> twoUsbConsoles(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.plugUsbConsole("LMR-A");
        f.plugUsbConsole("LMR-B");
        return { usbVideoConsole, usbVideoConsole };
    }

    static std::vector<UID> oneUsbConsoleReportedTwice(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.plugUsbConsole("LMR-A", 0x0100);
        f.plugUsbConsole("LMR-A", 0x0101);
        // The detector does report two devices, so the merging by serial is the list's work and
        // not the detector's.
        EXPECT_EQ(f.detector->getDevices().size(), 2u);
        return { usbVideoConsole };
    }

    // Each device meets only half of the filter: the first has the console's product id under
    // another vendor, the second the right vendor with another product.
    static std::vector<UID> usbDevicesOutsideTheFilters(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.plugOtherUsb(0x1d6b, P::lumaraUsb, "hub");
        f.plugOtherUsb(makerUsbVendorId, P::sable2, "S2-USB");
        return {};
    }

    static std::vector<UID> secondConsoleOnlyOverHid(F& base)
    {
        auto& f = static_cast<T&>(base);
        const int first = f.arrive(P::mixaraStudio, "MXS-1");
        // From here on the session takes no new units, so the second console reaches the HID table
        // but gets no record. The first already has one, and that is what suppresses the second.
        f.session->suspended.set(true);
        const int second = f.arrive(P::mixaraCompact, "MXC-1");
        EXPECT_FALSE(f.hasRecord(UID(K::MixaraCompact, second)));
        return { UID(K::MixaraStudio, first) };
    }

    // The counterpart of the scene above: the existing record is a microphone's, not a console's,
    // so the HID-only console is listed, and ahead of the record.
    static std::vector<UID> consoleOnlyOverHidWithoutConsoleRecord(F& base)
    {
        auto& f = static_cast<T&>(base);
        const int mic = f.arrive(P::sable2, "S2-1");
        f.session->suspended.set(true);
        const int console = f.arrive(P::mixaraCompact, "MXC-1");
        return { UID(K::MixaraCompact, console), UID(K::Sable2, mic) };
    }

    // A product without a kind of its own is kept, with kind None and its real unit id, instead of
    // being dropped.
    static std::vector<UID> hidDeviceOutsideTheKindTable(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.session->suspended.set(true);
        const int id = f.arrive(P::dunlin, "DN-1");
        return { UID(K::None, id) };
    }

    // Removed before any announcement, so neither discovery nor the session has anything left to
    // list.
    static std::vector<UID> discoveryRecordGone(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.discover(2, "LMR-2", false);
        f.session->GetLumaraDevices().RemoveDevice(2);
        return {};
    }

    static std::vector<UID> networkOnlyConsole(F& base)
    {
        auto& f = static_cast<T&>(base);
        f.discover(5, "LMR-5", false);
        return { UID(K::Lumara, 5) };
    }
};

TEST_P(ConnectedDevicesTest, ListsTheSceneAsExpected)
{
    // The scene must run first and on its own line: list() reads the state it leaves behind, and
    // the order of evaluation inside one call would not be fixed.
    const auto expected = GetParam().scene(*this);
    EXPECT_EQ(show(list()), show(expected));
}

// The final lambda turns the case names into test names, so they must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ConnectedDevicesTest,
    ::testing::Values(
        ListCase { "NoDevicesAnywhere", Scenes::nothing },
        ListCase { "ARecordRestartingForAnUpdateStaysListed", Scenes::restartingForUpdate },
        ListCase { "ARecordWhoseUnitIsGoneAndNoLongerUpdatedIsNot", Scenes::goneAndNoLongerUpdated },
        ListCase { "ANetworkConsoleWithAnEmptySerialHidesEveryUsbConsole", Scenes::emptyNetworkSerialHidesUsbConsoles },
        ListCase { "AReceiverWithTwoTransmittersIsListedAlone", Scenes::receiverWithTwoTransmitters },
        ListCase { "ANetworkConsoleWithARecordIsListedOnceByItsRecord", Scenes::networkConsoleWithRecord },
        ListCase { "ANetworkConsoleAlsoOnUsbGetsNoUsbEntry", Scenes::networkConsoleAlsoOnUsb },
        ListCase { "TwoUsbConsolesWithDifferentSerialsGiveTwoEntries", Scenes::twoUsbConsoles },
        ListCase { "OneUsbConsoleReportedTwiceGivesOneEntry", Scenes::oneUsbConsoleReportedTwice },
        ListCase { "UsbDevicesOutsideTheFiltersGiveNone", Scenes::usbDevicesOutsideTheFilters },
        ListCase { "ASecondConsoleSeenOnlyOverHidIsNotListed", Scenes::secondConsoleOnlyOverHid },
        ListCase { "AConsoleSeenOnlyOverHidIsListedWithoutAConsoleRecord",
                   Scenes::consoleOnlyOverHidWithoutConsoleRecord },
        ListCase { "AHidDeviceOutsideTheKindTableIsListedAsKind0", Scenes::hidDeviceOutsideTheKindTable },
        ListCase { "ANetworkConsoleWhoseDiscoveryRecordIsGoneIsNotListed", Scenes::discoveryRecordGone },
        ListCase { "ANetworkOnlyConsoleIsListedByItsDiscoveryNumber", Scenes::networkOnlyConsole }),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// A class of its own because GoogleTest does not allow TEST_F and TEST_P tests to share one suite.
class ConnectedDevicesOrder : public ConnectedDevicesFixture
{
};

// The units arrive in another order than the one expected, microphone first and studio console
// second, so arrival order cannot pass for the sorting by kind. Whatever needs a record is set up
// before the session is suspended.
TEST_F(ConnectedDevicesOrder, UsbConsolesThenHidOnlyThenNetworkOnlyThenRecordsByKindAndUnit)
{
    const int mic = arrive(P::sable2, "S2-1");
    const int console = arrive(P::mixaraStudio, "MXS-1");
    const int receiver = arriveReceiverWithTransmitters("VR-1");
    discover(0, "LMR-REC", true);
    // Taken on no more: seen only over HID.
    session->suspended.set(true);
    const int unrecordedA = arrive(P::karstMini, "KM-1");
    const int unrecordedB = arrive(P::dunlin, "DN-1");
    discover(4, "LMR-NET", false);
    plugUsbConsole("LMR-USB");

    // HID ids ascend, as the table lists them.
    const auto hidOnly = std::minmax(unrecordedA, unrecordedB);
    const auto kindOf = [&](int id) { return id == unrecordedA ? K::KarstMini : K::None; };
    const std::vector<UID> expected {
        usbVideoConsole,
        UID(kindOf(hidOnly.first), hidOnly.first),
        UID(kindOf(hidOnly.second), hidOnly.second),
        UID(K::Lumara, 4),
        UID(K::MixaraStudio, console),
        UID(K::VesperRx, receiver),
        UID(K::Sable2, mic),
        UID(K::Lumara, 0),
    };
    EXPECT_EQ(show(list()), show(expected));
}

// Each source holds something before the snapshots are taken, so a call that emptied or consumed
// one of them would show. Listing twice also shows that the first call leaves nothing behind for
// the second.
TEST_F(ConnectedDevicesOrder, ChangesNoneOfItsSources)
{
    const int mic = arrive(P::sable2, "S2-1");
    session->busyDeviceIds.push_back(mic);
    discover(1, "LMR-1", false);
    plugUsbConsole("LMR-USB");
    const auto hidBefore = collectDeviceIds(*table);
    const auto busyBefore = session->busyDeviceIds;
    const auto consolesBefore = session->GetLumaraDevices().GetDeviceIndices();

    EXPECT_EQ(list(), list());
    EXPECT_EQ(collectDeviceIds(*table), hidBefore);
    EXPECT_EQ(session->busyDeviceIds, busyBefore);
    EXPECT_EQ(session->GetLumaraDevices().GetDeviceIndices(), consolesBefore);
    EXPECT_EQ(detector->getDevices().size(), 1u);
}

} // namespace
