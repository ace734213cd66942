// Video consoles found by discovery: the version gate, one record per
// console, the chain of the two models, and what lost undoes.
#include "tests/session/SessionTestSupport.h"

#include "lumara/Lumara.h"
#include "lumara/link/LumaraDevices.h"
#include "update/manifest/FirmwareTables.h"

namespace {

using namespace session_test;
using UID = BaseSessionInfo::UID;

// Each test fills the session's discovery table by hand through find() or the table's own calls,
// then checks three things: the announcements, the session's records, and the Lumara object a
// record holds.
class LumaraHookupTest : public SessionFixture
{
protected:
    // The limits go in before start(), which builds the session over firmwareTables. The take() at
    // the end throws away whatever start-up announced, so tests can compare the whole log with
    // just their own events.
    void SetUp() override
    {
        // As start-up leaves them: no maximum for either group.
        firmwareTables.setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);
        start();
        announcements.take();
    }

    // The source is set through a call on LumaraSftpAccount itself, not on the session, so it
    // would outlast this fixture and give its account name to consoles in later tests.
    void TearDown() override { LumaraSftpAccount::setSource({}); }

    void find(int index, const juce::String& version, int model = 0, bool simulator = false)
    {
        LumaraDevices::Record r;
        r.name = "Console " + juce::String(index);
        r.address = "192.0.2." + juce::String(index);
        r.serialNumber = "LMR-" + juce::String(index);
        r.softwareVersion = version;
        r.simulator = simulator;
        // A new session record starts with transport 3, so reading 1 from it later shows that the
        // value came from here.
        r.transport = 1;
        r.model = model;
        session->GetLumaraDevices().SetDevice(index, r);
        session->GetLumaraDevices().deviceFound(index);
    }

    // Gives null both when no record has the UID and when the record's device is not a Lumara. The
    // pointer is borrowed from the record, which drops its device when the console is lost, so
    // fetch it again after a deviceLost().
    Lumara* consoleOf(int index)
    {
        auto* record = session->FindDevice(UID(BaseSessionInfo::Lumara, index));
        return record ? dynamic_cast<Lumara*>(record->device.get()) : nullptr;
    }
};

TEST_F(LumaraHookupTest, VersionGate)
{
    // Only group 1 gets a maximum, and only after the session has been built, so the gate has to
    // read the limits when a console is found. Rows with model 0 still have no maximum.
    firmwareTables.setMaximumLumaraVersion(1, "1.4.0.200");
    struct Case
    {
        const char* version;
        int model;
        bool simulator;
        // The last two words are also the announcement expected. "attached" is not: such a console
        // announces "changed", the same as one above the maximum, and only the presence of a
        // record tells the two apart.
        const char* outcome; // "attached", "required", "changed"
    };
    const Case cases[] = {
        { "1.2.07.1190", 0, false, "attached" },  // equal to the minimum
        { "1.2.07.1189", 0, false, "required" },  // one build below
        { "1.2.07", 0, false, "attached" },       // no build number
        { "0.1.0", 0, true, "attached" },         // a simulator skips the gate
        { "9.9.9.9", 0, false, "attached" },      // no maximum for the first group
        { "1.4.0.200", 1, false, "attached" },    // at the maximum
        { "1.4.0.201", 1, false, "changed" },     // above it
        { "nonsense", 1, false, "changed" },      // does not read while a maximum is set
        { "nonsense", 0, false, "attached" },     // nothing to compare with
    };
    // A fresh index for each row gives it a UID of its own, so no row can find a record attached
    // by an earlier one.
    int index = 0;
    for (const auto& c : cases)
    {
        find(index, c.version, c.model, c.simulator);
        const UID uid(BaseSessionInfo::Lumara, index);
        const auto log = announcements.take();
        const std::string outcome = c.outcome;
        if (outcome == "attached")
        {
            // Comparing the whole log, not searching it, also catches a second announcement for
            // the same console.
            EXPECT_EQ(log, std::vector<std::string> { Announcements::text("changed", uid) }) << c.version;
            EXPECT_NE(consoleOf(index), nullptr) << c.version;
        }
        else
        {
            EXPECT_EQ(log, std::vector<std::string> { Announcements::text(outcome, uid) }) << c.version;
            EXPECT_EQ(session->FindDevice(uid), nullptr) << c.version;
        }
        ++index;
    }
}

TEST_F(LumaraHookupTest, EmptyLimitsAttachEveryConsole)
{
    // Empty strings replace the limits from SetUp(). 0.0.1 lies below the minimum that VersionGate
    // tests, and neither console is a simulator, so they attach only because there is no limit to
    // compare with.
    firmwareTables.setLatestLumaraVersions("", "");
    find(3, "0.0.1", 0);
    find(4, "0.0.1", 2);
    EXPECT_NE(consoleOf(3), nullptr);
    EXPECT_NE(consoleOf(4), nullptr);
}

TEST_F(LumaraHookupTest, FoundTwiceGivesOneRecord)
{
    find(7, "1.3.0");
    auto& records = session->devices();
    // Working on a copy leaves name, serial number and version alone, so the second find differs
    // from the first in its address only.
    LumaraDevices::Record moved = *session->GetLumaraDevices().GetDevice(7);
    moved.address = "192.0.2.99";
    session->GetLumaraDevices().SetDevice(7, moved);
    session->GetLumaraDevices().deviceFound(7);
    // Counting over all records is needed because FindDevice() returns a single pointer and would
    // hide a duplicate.
    int count = 0;
    for (const auto& r : records)
        count += r.info.uid == UID(BaseSessionInfo::Lumara, 7);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(session->GetDevice(UID(BaseSessionInfo::Lumara, 7)).lumaraAddress.get(), "192.0.2.99")
        << "the record is refreshed";

    session->GetLumaraDevices().deviceLost(7);
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Lumara, 7)), nullptr) << "one lost frees it";
}

TEST_F(LumaraHookupTest, ARecordsModelIsMadeWhenItFirstServesAVideoConsole)
{
    // Lists the positions of records whose model exists. It asks made() and nothing else, because
    // reaching the model through the arrow or the conversion would create it and spoil the result.
    const auto made = [&] {
        std::vector<int> indices;
        for (std::size_t i = 0; i < session->devices().size(); ++i)
            if (session->devices()[i].info.lumara.made())
                indices.push_back(int(i));
        return indices;
    };
    EXPECT_EQ(made(), std::vector<int> {}) << "start-up makes none";

    find(5, "1.3.0");
    auto* record = session->FindDevice(UID(BaseSessionInfo::Lumara, 5));
    ASSERT_NE(record, nullptr);
    // The record is an element of the devices() array, so the pointer difference is its position,
    // in the same numbering that made() returns.
    const int slot = int(record - session->devices().data());
    EXPECT_EQ(made(), std::vector<int> { slot }) << "the console's record only";
    // This conversion would itself make a missing model, so it has to follow the check above.
    LumaraInfo& model = record->info.lumara;
    EXPECT_EQ(model.deviceSettings.name.get(), consoleOf(5)->deviceSettings.name.get()) << "chained";

    // Console 5 must go before console 6 arrives. The test then compares addresses, which shows
    // that freeing a record keeps its model object for the next console instead of building
    // another.
    session->GetLumaraDevices().deviceLost(5);
    find(6, "1.3.0");
    auto* again = session->FindDevice(UID(BaseSessionInfo::Lumara, 6));
    ASSERT_EQ(again, record) << "the freed record serves the next console";
    EXPECT_EQ(&again->info.lumara.get(), &model) << "with the model it made";
    EXPECT_EQ(made(), std::vector<int> { slot });
}

TEST_F(LumaraHookupTest, TheRecordFollowsTheDeviceModel)
{
    // Model 1 differs from the 3 of a new record, so the check on lumaraModel cannot pass on a
    // default.
    find(2, "1.3.0", 1);
    auto& r = session->GetDevice(UID(BaseSessionInfo::Lumara, 2));
    auto* console = consoleOf(2);
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(r.connected.get());
    EXPECT_EQ(r.lumaraAddress.get(), "192.0.2.2");
    EXPECT_EQ(int(r.lumaraTransport.get()), 1);
    EXPECT_EQ(int(r.lumaraModel.get()), 1);
    EXPECT_EQ(r.lumaraSoftwareVersion.get(), "1.3.0");
    EXPECT_EQ(r.serialNumber, "LMR-2");
    EXPECT_EQ(console->target.get(), 2);
    EXPECT_EQ(console->hostAddress, "192.0.2.2");

    // Button entries 1-14 and 101-111 start cleared; every entry's default is colour 0.
    EXPECT_EQ(console->buttons[1].colour.get(), 0);
    EXPECT_EQ(console->buttons[111].colour.get(), 0);
    EXPECT_EQ(console->buttons[0].colour.get(), 0);
    EXPECT_EQ(console->buttons[15].colour.get(), 0);
    console->buttons[14].colour.set(5);
    EXPECT_EQ(r.lumara->buttons[14].colour.get(), 5) << "the record follows the device model's buttons";

    // The name is linked both ways, so it is set once from each side. The switching mode below is
    // tested from record to console.
    console->deviceSettings.name.set("Studio A");
    EXPECT_EQ(r.name.get(), "Studio A");
    r.name.set("Renamed");
    EXPECT_EQ(console->deviceSettings.name.get(), "Renamed");
    r.lumara->switchingMode.set(LumaraInfo::SwitchingModeType(3));
    EXPECT_EQ(int(console->switchingMode.get()), 3);

    int connected = 0;
    juce::String why;
    r.lumaraConnected.connect([&] { ++connected; });
    r.lumaraDisconnected.connect([&](juce::String text) { why = text; });
    // One notice from the console has three effects: the record's signal fires, lumaraOnline turns
    // true, and the console's own enabled property follows.
    console->connectedNotice();
    EXPECT_EQ(connected, 1);
    EXPECT_TRUE(r.lumaraOnline.get());
    EXPECT_TRUE(console->enabled.get()) << "the meters follow online";
    console->disconnectedNotice("gone");
    EXPECT_EQ(why, "gone");
    EXPECT_FALSE(r.lumaraOnline.get());
    // Both sides are offline after the disconnect notice. Setting the record's side must leave the
    // console's side false, and from here on the two disagree.
    r.lumaraOnline.set(true);
    EXPECT_FALSE(console->online.get()) << "online is one way";

    // Nothing listens at the console's address, so a request leaves it pending-free.
    r.lumaraConnectRequest();
    EXPECT_FALSE(console->linkPending);

    // The new entry carries a name and leaves its other fields at their defaults, so only the name
    // is checked. The record read "Renamed" until now, which rules out a stale match.
    session->GetLumaraDevices().SetDevice(2, [] {
        LumaraDevices::Record changed;
        changed.name = "From discovery";
        return changed;
    }());
    session->GetLumaraDevices().deviceChanged(2);
    EXPECT_EQ(r.name.get(), "From discovery");
}

TEST_F(LumaraHookupTest, LostUndoesEverything)
{
    find(5, "1.3.0");
    auto* record = session->FindDevice(UID(BaseSessionInfo::Lumara, 5));
    // This reference stays usable after the loss because the session clears the record for reuse
    // and does not destroy it.
    auto& r = record->info;
    // A page's slots on the record and its model, which outlive the console.
    std::vector<std::string> page;
    // Declared after page, so it is destroyed first: the scoped connections cut the slots before
    // the vector they write to goes away.
    std::vector<sigslot::scoped_connection> pageSlots;
    pageSlots.emplace_back(r.lumaraConnectRequest.connect([&] { page.push_back("connect"); }));
    pageSlots.emplace_back(r.lumaraOnline.changed.connect([&](bool) { page.push_back("online"); }));
    pageSlots.emplace_back(r.lumara->clearScene.connect([&](int) { page.push_back("clear"); }));
    pageSlots.emplace_back(r.lumara->scenes[0].layerDeleted.connect([&](int) { page.push_back("layer"); }));
    pageSlots.emplace_back(r.lumara->network.scanComplete.connect([&] { page.push_back("scanned"); }));
    pageSlots.emplace_back(r.name.changed.connect([&](const juce::String&) { page.push_back("name"); }));

    session->GetLumaraDevices().deviceLost(5);
    // The log still holds the announcement from find(), so only its last entry belongs to the
    // loss. Taking it also empties the log, which the check for console 9 relies on.
    EXPECT_EQ(announcements.take().back(), Announcements::text("changed", UID(BaseSessionInfo::Lumara, 5)));
    EXPECT_TRUE(r.uid.isNone());
    EXPECT_FALSE(r.connected.get());
    EXPECT_EQ(record->device, nullptr);
    EXPECT_TRUE(r.lumaraLinks.empty());
    // The page connected one slot here, so a count of 2 would mean a link to the lost console was
    // left. The console name below has no page slot and must therefore drop to 0.
    EXPECT_EQ(r.lumaraConnectRequest.slot_count(), 1u) << "only the page's slot";
    EXPECT_EQ(r.lumaraOnline.changed.slot_count(), 1u);
    EXPECT_EQ(r.lumara->deviceSettings.name.changed.slot_count(), 0u);
    EXPECT_EQ(r.name.changed.slot_count(), 1u);
    // Fires what the page listens to, in a fixed order, with the console gone. The lit property
    // has no page slot, so it adds nothing to the six expected entries.
    r.lumaraConnectRequest();
    r.lumaraOnline.set(true);
    r.lumara->clearScene(2);
    r.lumara->scenes[0].layerDeleted(1);
    r.lumara->network.scanComplete();
    r.lumara->buttons[3].lit.set(true);
    r.name.set("after");
    EXPECT_EQ(page, (std::vector<std::string> { "connect", "online", "clear", "layer", "scanned", "name" }))
        << "the page's slots outlive the console";

    session->GetLumaraDevices().deviceLost(9);
    EXPECT_EQ(announcements.take(),
              std::vector<std::string> { Announcements::text("changed", UID(BaseSessionInfo::Lumara, 9)) })
        << "lost without a record still announces";

    find(6, "1.3.0");
    EXPECT_EQ(session->FindDevice(UID(BaseSessionInfo::Lumara, 6)), record) << "the freed record is taken again";
}

// The console's file-service account comes from the settings; the program
// carries none of its own.
TEST_F(LumaraHookupTest, TheSftpAccountNameIsASetting)
{
    // This console arrives before a source is set, and the next one after, so the pair shows the
    // setting being picked up by a console found later.
    find(1, "1.3.0");
    EXPECT_EQ(consoleOf(1)->accountName.get(), "") << "no setting, no account name";
    LumaraSftpAccount::setSource([] { return juce::String("fromcfg"); });
    find(2, "1.3.0");
    EXPECT_EQ(consoleOf(2)->accountName.get(), "fromcfg");
}

TEST_F(LumaraHookupTest, NoFreeRecordIgnoresTheConsole)
{
    // Occupies each record with a UID of another kind. Adding the record's position keeps them
    // distinct: 5000 for the first, 5001 for the second. Writing the field directly announces
    // nothing, so the log stays empty for the check below.
    for (auto& r : session->devices())
        r.info.uid = UID(BaseSessionInfo::Sable2, 5000 + static_cast<int>(&r - session->devices().data()));
    find(1, "1.3.0");
    EXPECT_TRUE(announcements.take().empty());
}

} // namespace

TEST_F(LumaraHookupTest, LookupGivesTheConsolesSessionModel)
{
    find(4, "1.3.0");
    auto& r = session->GetDevice(UID(BaseSessionInfo::Lumara, 4));
    auto& records = session->devices();
    // Addresses are compared, not contents, because two models with equal values would otherwise
    // pass as one.
    EXPECT_EQ(&GetLumaraInfo(records.begin(), records.end(), UID(BaseSessionInfo::Lumara, 4)), &r.lumara.get());

    // A miss still returns a usable reference. Units 30 and 31 give the same object, so callers
    // that miss share it.
    auto& miss = GetLumaraInfo(records.begin(), records.end(), UID(BaseSessionInfo::Lumara, 30));
    EXPECT_NE(&miss, &r.lumara.get());
    EXPECT_EQ(&miss, &GetLumaraInfo(records.begin(), records.end(), UID(BaseSessionInfo::Lumara, 31)));

    // The page of a console that has left writes through its miss; the next
    // page sees the defaults.
    session->GetLumaraDevices().deviceLost(4);
    auto& left = GetLumaraInfo(records.begin(), records.end(), UID(BaseSessionInfo::Lumara, 4));
    EXPECT_EQ(&left, &miss);
    // The write lands in the shared object, and the next missed lookup hands that object out with
    // an empty name again. Values written through a miss therefore do not last.
    left.deviceSettings.name.set("Left behind");
    EXPECT_TRUE(GetLumaraInfo(records.begin(), records.end(), UID(BaseSessionInfo::Lumara, 4))
                    .deviceSettings.name.get()
                    .isEmpty());
}
