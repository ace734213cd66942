// Video consoles on the loopback network, end to end: discovery makes them
// session records, the link comes up when a page asks, the meters travel
// over it, and a console that leaves and returns keeps its UID.
#include "tests/session/SessionTestSupport.h"

#include "lumara/Lumara.h"
#include "lumara/link/LumaraDevices.h"
#include "lumara/link/LumaraSshKeys.h"
#include "platform/net/FakeNetworkInterfaces.h"
#include "tests/lumara/model/ModelLinkWalk.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SshdServer.h"
#include "tests/support/TempFolder.h"
#include "tools/FakeConsoleBeacon.h"
#include "tools/FakeVideoConsole.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using namespace session_test;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using UID = BaseSessionInfo::UID;

struct Console
{
    explicit Console(const std::string& address, const std::string& serial, const std::string& name)
        : beacon(address), osc(address)
    {
        sim::FakeConsoleBeacon::Identity identity;
        identity.serial = serial;
        identity.name = name;
        beacon.setIdentity(identity);
    }
    sim::FakeConsoleBeacon beacon;
    sim::FakeVideoConsole osc;
};

class LumaraLinkTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        interfaces.set({ netif::loopbackEthernet() });
        makeLumaraDevices = [this] { return std::make_unique<LumaraDevices>(interfaces); };
        firmwareTables.setLatestLumaraVersions(defaultLatestLumaraVersion, defaultLatestLumaraVersion);
        start();
    }

    void TearDown() override { session.reset(); }

    SessionInfo* recordNamed(const juce::String& name)
    {
        for (auto& record : session->devices())
            if (record.info.uid.kind() == BaseSessionInfo::Lumara && record.info.name.get() == name)
                return &record.info;
        return nullptr;
    }

    netif::FakeInterfaceLister interfaces;
};

TEST_F(LumaraLinkTest, TwoConsolesBecomeRecordsGoOnLineMeterAndReturnWithTheirUid)
{
    Console first("127.0.0.2", "LMR-A1", "Stage left");
    Console second("127.0.0.3", "LMR-B2", "Stage right");
    ASSERT_TRUE(first.beacon.ready() && first.osc.listening());
    ASSERT_TRUE(second.beacon.ready() && second.osc.listening());

    ASSERT_TRUE(pumpUntil([&] { return recordNamed("Stage left") && recordNamed("Stage right"); },
                          testing_support::boundedWaitMs(8000)));
    auto* left = recordNamed("Stage left");
    const UID leftUid = left->uid;
    EXPECT_EQ(left->lumaraAddress.get(), "127.0.0.2");
    EXPECT_EQ(recordNamed("Stage right")->lumaraAddress.get(), "127.0.0.3");

    // A page asks for the link; the console's first message after the
    // requests puts it on line.
    auto* device = dynamic_cast<Lumara*>(session->FindDevice(leftUid)->device.get());
    ASSERT_NE(device, nullptr);
    left->lumaraConnectRequest();
    ASSERT_TRUE(first.osc.waitFor([&] { return first.osc.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pumpUntil([&] { return device->linkPending; }));
    EXPECT_FALSE(left->lumaraOnline.get());
    ASSERT_TRUE(first.osc.sendMessage({ "/device/name", { std::string("Stage left") } }));
    ASSERT_TRUE(pumpUntil([&] { return left->lumaraOnline.get(); }));
    EXPECT_TRUE(device->transferEnabled.get());

    // The mixer view's request reaches the console as the 17-byte blob (each
    // change sends one: the last holds both).
    auto& meters = session->GetLumaraMetersClient(leftUid);
    meters.sourceMask1.set(0b101);
    meters.mix.set(LumaraInfo::MixType(3));
    const sim::FakeVideoConsole::Bytes expected { 3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    const auto lastRequest = [&] {
        sim::FakeVideoConsole::DecodedMessage request;
        for (const auto& m : first.osc.messages())
            if (m.address == "/meters/masks")
                request = m;
        return request;
    };
    ASSERT_TRUE(first.osc.waitFor(
        [&] {
            const auto request = lastRequest();
            return request.tags == "b" && request.arguments.size() == 1 && request.arguments[0].blob == expected;
        },
        5000))
        << ::testing::PrintToString(lastRequest().arguments.empty() ? sim::FakeVideoConsole::Bytes {}
                                                                    : lastRequest().arguments[0].blob);

    // Its reply lands in the tables: overall levels, mix 3 for sources 0
    // and 2, nothing for the inputs.
    ASSERT_TRUE(first.osc.sendMessage(sim::FakeVideoConsole::meterValues(
        { 0.5f, 0.25f, 0.5f, 0.25f }, 3, { { 0, { 0.1f, 0.2f, 0.3f, 0.4f } }, { 2, { 0.6f, 0.7f, 0.8f, 0.9f } } })));
    ASSERT_TRUE(pumpUntil([&] { return meters.channelLevels[3][2][3].load() == 0.9f; }));
    EXPECT_EQ(meters.overallLevels[1].load(), 0.25f);
    EXPECT_EQ(meters.channelLevels[3][0][0].load(), 0.1f);
    EXPECT_EQ(meters.channelLevels[3][1][0].load(), 0.0f);

    // The console leaves: its record goes; it comes back under the same UID.
    first.beacon.setPresence(sim::FakeConsoleBeacon::Presence::refuse);
    first.beacon.closeLinks();
    ASSERT_TRUE(
        pumpUntil([&] { return session->FindDevice(leftUid) == nullptr; }, testing_support::boundedWaitMs(3000)));
    EXPECT_NE(recordNamed("Stage right"), nullptr);
    first.beacon.setPresence(sim::FakeConsoleBeacon::Presence::accept);
    ASSERT_TRUE(
        pumpUntil([&] { return session->FindDevice(leftUid) != nullptr; }, testing_support::boundedWaitMs(8000)));
    EXPECT_EQ(session->FindDevice(leftUid)->info.name.get(), "Stage left");
}

// A page's connect request asks the console for its state; what the console
// answers lands in the device-side model (and in the session's as far as the
// two are linked) and nothing of it goes back.
TEST_F(LumaraLinkTest, ConnectRequestAsksForTheStateAndTheAnswersLandWithoutEcho)
{
    Console console("127.0.0.4", "LMR-C3", "Booth");
    ASSERT_TRUE(console.beacon.ready() && console.osc.listening());
    ASSERT_TRUE(pumpUntil([&] { return recordNamed("Booth") != nullptr; }, testing_support::boundedWaitMs(8000)));
    auto* record = recordNamed("Booth");
    auto* device = dynamic_cast<Lumara*>(session->FindDevice(record->uid)->device.get());
    ASSERT_NE(device, nullptr);

    record->lumaraConnectRequest();
    auto& fake = console.osc;
    ASSERT_TRUE(pumpUntil([&] { return fake.messageCount() >= 4; }));
    pumpFor(300);
    std::vector<std::string> requests;
    for (const auto& message : fake.messages())
        requests.push_back(message.address + " ," + message.tags);
    EXPECT_EQ(requests,
              (std::vector<std::string> { "/device/refresh ,", "/device/timeGet ,", "/show ,", "/pipLayouts ," }));
    fake.clearLog();

    using Message = sim::FakeVideoConsole::Message;
    const std::vector<Message> answers {
        { "/show",
          { std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<LmrShow name=\"Evening\" switching_mode=\"preview\" transition_time=\"750\"/>") } },
        { "/device/name", { std::string("Booth") } },
        { "/device/wired/status", { std::int32_t(0xC0A80105), std::int32_t(0xFFFFFF00), std::int32_t(0xC0A80101) } },
        { "/device/wifi/status", { 0x0A000004, 0, 0, 0, 0, 0, std::string("Hall"), 1 } },
        { "/diskStatus/1/disk",
          { std::string("EMMC"), std::string("Internal"), std::string("500"), std::string("40") } },
        { "/videoIn/1/name", { std::string("Camera left") } },
        { "/audio_settings", { std::string("fixed_level"), 1 } },
        { "/logs/state", { 4 } },
        { "/pipLayouts", { std::string("<layouts/>") } },
    };
    for (const auto& answer : answers)
        ASSERT_TRUE(fake.sendMessage(answer)) << answer.address;

    LumaraInfo& model = *device;
    ASSERT_TRUE(pumpUntil([&] { return model.pipLayouts.get() == "<layouts/>"; }));
    EXPECT_TRUE(record->lumaraOnline.get());
    EXPECT_EQ(model.showName.get(), "Evening");
    EXPECT_EQ(int(model.switchingMode.get()), 1);
    EXPECT_EQ(model.transition.transition_time.get(), 750);
    EXPECT_EQ(model.deviceSettings.name.get(), "Booth");
    EXPECT_EQ(model.network.wiredAddress.get(), "192.168.1.5");
    EXPECT_EQ(model.network.wifiReportText.get(), "Hall");
    EXPECT_TRUE(model.network.wifiEnabled.get());
    EXPECT_EQ(model.disks[0].size2.get(), 40u);
    EXPECT_EQ(model.videoSources[0].name.get(), "Camera left");
    EXPECT_TRUE(model.mixerSettings.fixed_level.get());
    EXPECT_EQ(int(model.logs.state.get()), 4);

    // The session's model follows the linked members.
    const LumaraInfo& shown = record->lumara;
    EXPECT_EQ(shown.deviceSettings.name.get(), "Booth");
    EXPECT_EQ(int(shown.switchingMode.get()), 1);
    EXPECT_EQ(shown.showName.get(), "Evening");
    EXPECT_TRUE(shown.pipLayouts.get().isEmpty()) << "the layouts are the device object's own";

    pumpFor(300);
    EXPECT_EQ(fake.messageCount(), 0u) << "an answer went back to the console";
}

// The audio mixer end to end: the console's report lands on the page's side
// with nothing sent back, the page's edit leaves as one message; a lost
// console leaves the pages' slots, and the next console takes the same
// record with every link made again.
TEST_F(LumaraLinkTest, MixerTravelsBothWaysAndTheNextConsoleTakesTheRecordWithItsLinks)
{
    auto first = std::make_unique<Console>("127.0.0.5", "LMR-D4", "Desk");
    ASSERT_TRUE(first->beacon.ready() && first->osc.listening());
    ASSERT_TRUE(pumpUntil([&] { return recordNamed("Desk") != nullptr; }, testing_support::boundedWaitMs(8000)));
    auto* record = recordNamed("Desk");
    const UID firstUid = record->uid;
    auto* slot = session->FindDevice(firstUid);
    record->lumaraConnectRequest();
    auto& fake = first->osc;
    ASSERT_TRUE(pumpUntil([&] { return fake.messageCount() >= 4; })) << "the requests after connecting";
    ASSERT_TRUE(fake.sendMessage({ "/device/name", { std::string("Desk") } }));
    ASSERT_TRUE(pumpUntil([&] { return record->lumaraOnline.get(); }));
    pumpFor(100);
    fake.clearLog();

    ASSERT_TRUE(fake.sendMessage({ "/audioSource/1/level", { std::int32_t(5) } }));
    ASSERT_TRUE(pumpUntil([&] { return record->lumara->audioSources[0].level.get() == 5; }));
    pumpFor(300);
    EXPECT_EQ(fake.messageCount(), 0u) << "the report went back to the console";

    record->lumara->audioSources[0].mixes[3].level.set(0.5f);
    ASSERT_TRUE(fake.waitFor([&] { return fake.messageCount() >= 1; }, testing_support::boundedWaitMs(5000)));
    pumpFor(300);
    const auto frames = fake.frames();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].messages.size(), 1u);
    const auto& sent = frames[0].messages[0];
    EXPECT_EQ(sent.address, "/submix/monitor/1/level");
    ASSERT_EQ(sent.tags, "f");
    EXPECT_EQ(sent.arguments[0].number, 0.5);

    // A page's slots on the record and on its model.
    std::vector<std::string> page;
    std::vector<sigslot::scoped_connection> pageSlots;
    pageSlots.emplace_back(record->lumaraConnectRequest.connect([&] { page.push_back("connect"); }));
    pageSlots.emplace_back(record->lumaraOnline.changed.connect([&](bool) { page.push_back("online"); }));
    pageSlots.emplace_back(
        record->lumara->audioSources[0].level.changed.connect([&](int) { page.push_back("level"); }));
    pageSlots.emplace_back(record->lumara->audioSources[0].reset.connect([&] { page.push_back("reset"); }));

    first->beacon.setPresence(sim::FakeConsoleBeacon::Presence::refuse);
    first->beacon.closeLinks();
    ASSERT_TRUE(
        pumpUntil([&] { return session->FindDevice(firstUid) == nullptr; }, testing_support::boundedWaitMs(3000)));
    first.reset();
    EXPECT_EQ(record->lumaraConnectRequest.slot_count(), 1u);
    EXPECT_EQ(record->lumara->audioSources[0].level.changed.slot_count(), 1u);
    record->lumaraConnectRequest();
    record->lumaraOnline.set(!record->lumaraOnline.get());
    record->lumara->audioSources[0].level.set(7);
    record->lumara->audioSources[0].reset();
    EXPECT_EQ(page, (std::vector<std::string> { "connect", "online", "level", "reset" }));

    // A discovery answer of the first console's still on its way can find it
    // once more (a loaded machine); its record is free once it is lost again.
    pumpFor(300);
    ASSERT_TRUE(
        pumpUntil([&] { return session->FindDevice(firstUid) == nullptr; }, testing_support::boundedWaitMs(8000)));
    Console second("127.0.0.6", "LMR-E5", "Second desk");
    ASSERT_TRUE(second.beacon.ready() && second.osc.listening());
    ASSERT_TRUE(pumpUntil([&] { return recordNamed("Second desk") != nullptr; }, testing_support::boundedWaitMs(8000)));
    ASSERT_EQ(recordNamed("Second desk"), record) << "the freed record is taken again";
    ASSERT_EQ(session->FindDevice(record->uid), slot);
    auto* device = dynamic_cast<Lumara*>(slot->device.get());
    ASSERT_NE(device, nullptr);
    pageSlots.clear();
    LumaraInfo& model = *device;
    model_link_walk::ModelLinkWalk walk(model, record->lumara);
    walk.alsoLinkedElsewhere.insert(&model.deviceSettings.name); // and the record's name
    // The device object reacts to some of its values (a new stream quality
    // goes to the first profile), so only each value's own travel is held.
    walk.walkBothWays(false);
    std::size_t forwards = 0;
    model_link_walk::expectEventsCross(model, record->lumara, &forwards);
    EXPECT_EQ(forwards, 127u);
}

// The console's file service, at the console's address: the key folder and
// the account are the user's settings, here a folder and a name of the test.
class LumaraFileServiceTest : public LumaraLinkTest
{
protected:
    void SetUp() override
    {
        // Before the session's threads start: they read the environment.
        configHome.emplace("XDG_CONFIG_HOME", config.path().c_str());
        LumaraSftpAccount::setSource([this] { return juce::String(server.settings().account); });
        LumaraLinkTest::SetUp();
    }

    void TearDown() override
    {
        LumaraLinkTest::TearDown();
        LumaraSftpAccount::setSource({});
        configHome.reset();
    }

    testing_support::TempFolder config;
    std::optional<testing_support::ScopedEnv> configHome;
    testing_support::SshdServer server; // 127.0.0.2:22
};

TEST_F(LumaraFileServiceTest, OnLineConsoleListsTheMediaFolderItReportsUnderTheInstallationsKey)
{
    const auto why = testing_support::SshdServer::unavailableReason();
    ASSERT_TRUE(why.empty()) << why;
    const auto id = LumaraSshKeys().loadOrCreate();
    ASSERT_TRUE(id.ok()) << id.error;
    ASSERT_TRUE(LumaraSshKeys::defaultFolder().getFullPathName().startsWith(juce::String(config.path())));
    server.authorize(id.publicLine);
    ASSERT_TRUE(server.start()) << server.error();
    const std::string media = server.home() + "/media";
    ASSERT_EQ(::mkdir(server.local(media).c_str(), 0755), 0);
    for (const char* name : { "clip.mp4", "intro.mov" })
        juce::File(juce::String(server.local(media + "/" + name))).replaceWithText("x");

    Console console("127.0.0.2", "LMR-C3", "Booth");
    ASSERT_TRUE(console.beacon.ready() && console.osc.listening());
    ASSERT_TRUE(pumpUntil([&] { return recordNamed("Booth") != nullptr; }, testing_support::boundedWaitMs(8000)));
    auto* record = recordNamed("Booth");
    auto* device = dynamic_cast<Lumara*>(session->FindDevice(record->uid)->device.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->host.get(), "127.0.0.2");
    EXPECT_EQ(device->consoleSerial.get(), "LMR-C3");
    EXPECT_EQ(device->accountName.get(), "rizevo");

    // Where the console keeps its media, before the link is up: nothing is
    // fetched while the console is off line.
    device->mediaPath.set(juce::String(media));
    EXPECT_EQ(device->mediaFolder.get(), juce::String(media));
    // Messages are handled meanwhile, so a listing would have landed.
    pumpFor(500);
    EXPECT_TRUE(device->items.empty());

    std::vector<juce::String> messages;
    sigslot::scoped_connection heard = device->message.connect([&](juce::String m) { messages.push_back(m); });
    record->lumaraConnectRequest();
    ASSERT_TRUE(console.osc.waitFor([&] { return console.osc.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    ASSERT_TRUE(pumpUntil([&] { return device->linkPending; }));
    ASSERT_TRUE(console.osc.sendMessage({ "/device/name", { std::string("Booth") } }));
    ASSERT_TRUE(pumpUntil([&] { return device->items.size() == 2; }, testing_support::boundedWaitMs(15000)))
        << ::testing::PrintToString(messages) << server.log();
    std::vector<juce::String> names;
    for (const auto& item : device->items)
        names.push_back(item.name + item.extension);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<juce::String> { "clip.mp4", "intro.mov" }));
    // The console's host key is now pinned under its serial.
    EXPECT_TRUE(LumaraSshKeys().pinsFile().loadFileAsString().contains("LMR-C3"));
}

} // namespace
