// The video console's device object against the fake console: the link it
// opens on a connect request, the requests it sends, when it goes on line
// and off line, its button sends, the audio-source names and the default
// picture-in-picture placement it takes from the layout document.
#include "lumara/Lumara.h"

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "lumara/link/LumaraDevices.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StillClock.h"
#include "tests/support/Threads.h"
#include "tools/FakeVideoConsole.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using sim::FakeVideoConsole;
using testing_support::pumpFor;
using testing_support::pumpUntil;

// Three separate loopback addresses keep the roles apart: the console that answers, the one that
// listens without accepting, and one where a connect must fail. A test picks its situation by the
// address it passes to build().
constexpr const char* deviceConsoleAddress = "127.0.0.2";
constexpr const char* silentAddress = "127.0.0.3"; // a console that never accepts
constexpr const char* nowhere = "127.0.0.9";       // nothing listens there

// The slot in the discovery table that build() fills and then selects. Both uses must name the
// same slot, as the device finds its address through the target's index.
constexpr int consoleIndex = 0;

using testing_support::threadCount;
using testing_support::threadCountReaches;

// Picks the logged messages whose address matches exactly, in the order of the log. The result is
// a copy that doesn't grow when more messages arrive, so a waiting test has to call this again on
// each poll.
std::vector<FakeVideoConsole::DecodedMessage> messagesTo(const FakeVideoConsole& fake, const std::string& address)
{
    std::vector<FakeVideoConsole::DecodedMessage> found;
    for (auto& message : fake.messages())
        if (message.address == address)
            found.push_back(message);
    return found;
}

using testing_support::StillClock;

// Joins one device to one fake console and records what the device signals. Time comes from two
// places: tests move `clock` by hand to run the link timer, while the socket link uses the system
// clock unless build() is given another. Device signals are counted in `requests` and the two
// notice members, which the tests compare after pumping the message loop.
class LumaraDevice : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test goes on to wait for a
    // console that couldn't listen.
    void SetUp() override { ASSERT_TRUE(fake.listening()); }

    // The device object for discovery record consoleIndex at address, its
    // target set as the session sets it.
    void build(const juce::String& address = deviceConsoleAddress, Clock& linkClock = systemClock())
    {
        // The record has to be in the table before the target is set at the end, because setting
        // the target is what copies the address and name into the device.
        LumaraDevices::Record record;
        record.name = "Studio console";
        record.address = address;
        record.serialNumber = "LMR-0001";
        record.softwareVersion = "1.4.0";
        devices.SetDevice(consoleIndex, record);
        device = std::make_unique<Lumara>(hid, devices, clock, linkClock);
        LumaraInfo& model = *device;
        // The listeners push into one vector, so it shows the order of the requests across four
        // different signals. They are connected before the target is set and before any connect,
        // so nothing sent later is missed.
        links.emplace_back(model.deviceSettings.refresh.connect([this] { requests.push_back("refresh"); }));
        links.emplace_back(model.deviceSettings.timeGet.connect([this] { requests.push_back("timeGet"); }));
        links.emplace_back(model.requestShow.connect([this] { requests.push_back("requestShow"); }));
        links.emplace_back(model.requestPipLayouts.connect([this] { requests.push_back("requestPipLayouts"); }));
        links.emplace_back(device->connectedNotice.connect([this] { ++connectedNotices; }));
        links.emplace_back(
            device->disconnectedNotice.connect([this](juce::String why) { disconnectedNotices.push_back(why); }));
        // Without this step hostAddress stays empty and connectRequest() does nothing.
        device->target.set(consoleIndex);
    }

    // A connect request until the four requests went out and the fake holds the link.
    void bringPending()
    {
        // The count is taken before the request so that a second link in the same test is told
        // from the first: with one peer already accepted, the wait below needs a count of two.
        const auto peers = fake.peersAccepted();
        device->connectRequest();
        // The wait looks at the total length of `requests`, so a test that connects a second time
        // must clear the vector first. Four old entries would otherwise end the wait at once,
        // before the new link has opened.
        ASSERT_TRUE(pumpUntil([&] { return requests.size() >= 4; }));
        ASSERT_TRUE(fake.waitFor([&] { return fake.peersAccepted() > peers && fake.hasPeer(); },
                                 testing_support::boundedWaitMs(5000)));
        ASSERT_TRUE(device->linkPending);
    }

    // Then the console's first message.
    void bringOnline()
    {
        bringPending();
        // The name sent equals the one in the discovery record, so later checks of the device name
        // hold whichever of the two set it last.
        ASSERT_TRUE(fake.sendMessage({ "/device/name", { std::string("Studio console") } }));
        ASSERT_TRUE(pumpUntil([&] { return device->online.get(); }));
    }

    // The whole off-line state in one place: neither on line nor pending, file transfer and meters
    // switched off, and the socket closed. These are non-fatal checks, so one run reports every
    // part that is wrong. The qualified names select the member of one particular base class of
    // the device.
    void expectOffLine()
    {
        EXPECT_FALSE(device->online.get());
        EXPECT_FALSE(device->linkPending);
        EXPECT_FALSE(device->transferEnabled.get());
        EXPECT_FALSE(device->LumaraOscMetersClient::enabled.get());
        EXPECT_FALSE(device->LumaraOscRemoteControl::connection.IsConnected());
    }

    // Members are destroyed in reverse order of declaration. The fake comes first here and so
    // outlives the device, which can close its link while the console still exists; the clocks,
    // HID objects and device table that the device was built with outlive it too.
    FakeVideoConsole fake { deviceConsoleAddress };
    ManualClock hidClock;
    hidsim::VirtualHidBackend backend { hidClock };
    HidDevices hid { backend, hidClock };
    LumaraDevices devices; // inert: the table is filled by hand
    ManualClock clock;     // the link timer's; the link itself runs on the system clock
    std::unique_ptr<Lumara> device;

    std::vector<std::string> requests;
    int connectedNotices = 0;
    std::vector<juce::String> disconnectedNotices;
    // Declared after the device and the recording members, so the connections are cut before
    // either goes away. A signal raised while the device is being destroyed then can't reach a
    // listener that writes into a dead vector.
    std::vector<sigslot::scoped_connection> links;

    // The order matters as well as the content, since the tests compare this with `requests` as a
    // whole.
    const std::vector<std::string> fourRequests { "refresh", "timeGet", "requestShow", "requestPipLayouts" };
};

// --- target and address ---

TEST_F(LumaraDevice, TargetIdTakesTheAddressAndNameOfItsDiscoveryRecord)
{
    build();
    EXPECT_EQ(device->hostAddress, deviceConsoleAddress);
    EXPECT_EQ(device->deviceSettings.name.get(), "Studio console");

    // A second record in another slot shows that changing the target reads the table again: slot 5
    // replaces both the address and the name taken from slot 0.
    LumaraDevices::Record other;
    other.name = "Stage left";
    other.address = "127.0.0.4";
    devices.SetDevice(5, other);
    device->target.set(5);
    EXPECT_EQ(device->hostAddress, "127.0.0.4");
    EXPECT_EQ(device->deviceSettings.name.get(), "Stage left");

    // No record, or no target: what was read stays.
    device->target.set(7);
    device->target.set(-1);
    EXPECT_EQ(device->hostAddress, "127.0.0.4");
    EXPECT_EQ(device->deviceSettings.name.get(), "Stage left");
}

TEST_F(LumaraDevice, ConnectRequestWithoutAnAddressDoesNothing)
{
    struct Case
    {
        const char* what;
        const char* address;
        bool setTarget;
    };
    // Two ways to end up with an empty hostAddress: the target is set but its record has no
    // address, or the record has one but no target was ever chosen.
    for (const Case& c :
         { Case { "record without an address", "", true }, Case { "target never set", deviceConsoleAddress, false } })
    {
        SCOPED_TRACE(c.what);
        LumaraDevices::Record record;
        record.address = c.address;
        devices.SetDevice(consoleIndex, record);
        // Built by hand and not through build(), which would set the target in both cases.
        device = std::make_unique<Lumara>(hid, devices, clock);
        links.emplace_back(device->deviceSettings.refresh.connect([this] { requests.push_back("refresh"); }));
        links.emplace_back(
            device->disconnectedNotice.connect([this](juce::String why) { disconnectedNotices.push_back(why); }));
        if (c.setTarget)
            device->target.set(consoleIndex);
        ASSERT_TRUE(device->hostAddress.isEmpty());
        // Counted once the device exists, so threads it may own from construction belong to the
        // baseline and only those started by the connect request would show.
        const auto threads = threadCount();

        device->connectRequest();
        // A connect reports back through the message loop, so the loop has to run for a while
        // before the absence of requests and notices means anything.
        pumpFor(200);
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(disconnectedNotices.empty());
        EXPECT_FALSE(device->linkPending);
        EXPECT_FALSE(device->online.get());
        EXPECT_TRUE(threadCountReaches(threads));
        EXPECT_EQ(clock.runningTimers(), 0u) << "no link timer";
        EXPECT_EQ(fake.peersAccepted(), 0u);
        // The connections go before the device so that its destruction records nothing that the
        // next case would find.
        links.clear();
        device.reset();
    }
}

// --- connecting and the requests ---

TEST_F(LumaraDevice, ConnectRequestOpensTheLinkThenSendsTheFourRequestsInOrder)
{
    build();
    // The exact count of peers + 1 below proves that one request opens one link, where a mere
    // "greater than" would let a second connection pass.
    const auto peers = fake.peersAccepted();
    device->connectRequest();
    EXPECT_TRUE(requests.empty()) << "the link opens on a worker, not in the request";
    ASSERT_TRUE(pumpUntil([&] { return requests.size() >= 4; }));
    EXPECT_EQ(requests, fourRequests);
    EXPECT_TRUE(fake.waitFor([&] { return fake.peersAccepted() == peers + 1; }, testing_support::boundedWaitMs(5000)));
    EXPECT_TRUE(device->LumaraOscRemoteControl::connection.IsConnected());
    EXPECT_TRUE(device->linkPending);
    EXPECT_FALSE(device->online.get()) << "on line only once the console speaks";
    EXPECT_EQ(connectedNotices, 0);
    EXPECT_TRUE(disconnectedNotices.empty());
}

TEST_F(LumaraDevice, FirstConsoleMessageBringsItOnLineWithOneConnectedNotice)
{
    build();
    bringPending();
    EXPECT_FALSE(device->transferEnabled.get());
    EXPECT_FALSE(device->LumaraOscMetersClient::enabled.get());

    // This message does the whole change at once: it ends the pending state, raises the notice,
    // and sets `online`, which in turn enables file transfer and meters. Before it, the two
    // clients were still off although the socket was connected.
    ASSERT_TRUE(fake.sendMessage({ "/device/name", { std::string("Studio console") } }));
    ASSERT_TRUE(pumpUntil([&] { return device->online.get(); }));
    EXPECT_EQ(connectedNotices, 1);
    EXPECT_FALSE(device->linkPending);
    EXPECT_TRUE(device->transferEnabled.get()) << "the SFTP client follows online";
    EXPECT_TRUE(device->LumaraOscMetersClient::enabled.get()) << "the meters follow online";

    // Later messages are the console talking, not a new link.
    ASSERT_TRUE(fake.sendMessage({ "/device/fan", { std::int32_t(90) } }));
    ASSERT_TRUE(fake.sendMessage({ "/device/fan", { std::int32_t(91) } }));
    pumpFor(200);
    EXPECT_EQ(connectedNotices, 1);

    // The timer stopped with the first message: no time-out however long.
    clock.advance(3 * Lumara::linkTimeoutMs);
    pumpFor(50);
    EXPECT_TRUE(device->online.get());
    EXPECT_TRUE(disconnectedNotices.empty());
    EXPECT_TRUE(fake.hasPeer());
}

TEST_F(LumaraDevice, NoAnswerWithinFiveSecondsClosesTheLinkWithOneNotice)
{
    build();
    bringPending();
    // A value unlike the record's data, set to show that closing the link leaves the model alone.
    device->deviceSettings.fan.set(42); // as the console last reported it

    // Stops one millisecond short of the limit, where the link must still be pending. The later
    // advance by one reaches the limit exactly, so the pair pins down the boundary from both
    // sides.
    clock.advance(Lumara::linkTimeoutMs - 1);
    pumpFor(50);
    EXPECT_TRUE(disconnectedNotices.empty());
    EXPECT_TRUE(device->linkPending);
    EXPECT_TRUE(fake.hasPeer());

    clock.advance(1);
    // Checked without pumping: the timer fires inside clock.advance(), and the notice and the
    // off-line state are complete when that call returns. Only the fake has to be waited for, as
    // it learns of the close through its socket.
    ASSERT_EQ(disconnectedNotices.size(), 1u);
    EXPECT_FALSE(disconnectedNotices[0].isEmpty()) << "the notice says why";
    expectOffLine();
    EXPECT_TRUE(
        fake.waitFor([&] { return fake.peersEnded() == 1 && !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)))
        << "the console sees the program leave";
    EXPECT_EQ(device->deviceSettings.fan.get(), 42) << "the model is kept";
    EXPECT_EQ(device->deviceSettings.name.get(), "Studio console");

    // Three more periods would show a timer that repeats or was left running; the count of notices
    // has to stay at one.
    clock.advance(3 * Lumara::linkTimeoutMs);
    pumpFor(200);
    EXPECT_EQ(disconnectedNotices.size(), 1u);
    EXPECT_EQ(connectedNotices, 0);
}

TEST_F(LumaraDevice, AfterATimeOutANewRequestConnectsAgain)
{
    build();
    bringPending();
    clock.advance(Lumara::linkTimeoutMs);
    ASSERT_EQ(disconnectedNotices.size(), 1u);
    ASSERT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));

    // Needed because bringOnline() waits for four entries in total and the first attempt has
    // already left four.
    requests.clear();
    bringOnline();
    EXPECT_EQ(requests, fourRequests);
    EXPECT_EQ(fake.peersAccepted(), 2u);
    EXPECT_EQ(connectedNotices, 1);
    EXPECT_EQ(disconnectedNotices.size(), 1u);
}

// The console ends the link, in order or by a reset, before or after its first message.
TEST_F(LumaraDevice, LinkLostWhilePendingOrOnLineGivesOneNoticeAndKeepsTheModel)
{
    struct Case
    {
        const char* what;
        bool online;
        bool reset;
    };
    // Closing and resetting reach the device as different socket events, and pending and on line
    // are different states of it, so the four combinations are run separately with the same
    // expected outcome.
    const Case cases[] = {
        { "closed while pending", false, false },
        { "reset while pending", false, true },
        { "closed while on line", true, false },
        { "reset while on line", true, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        build();
        if (c.online)
            bringOnline();
        else
            bringPending();
        // An ASSERT inside a helper returns only from that helper. Without this check the case
        // would go on with a link that was never brought up.
        if (HasFatalFailure())
            return;
        device->deviceSettings.fan.set(42);

        ASSERT_TRUE(c.reset ? fake.resetPeer(testing_support::boundedWaitMs())
                            : fake.closePeer(testing_support::boundedWaitMs()));
        // The loss is seen off the message thread and delivered through the loop. Once the first
        // notice is in, the further pumping gives a second one time to appear before the count is
        // checked.
        ASSERT_TRUE(pumpUntil([&] { return !disconnectedNotices.empty(); }));
        pumpFor(200);
        ASSERT_EQ(disconnectedNotices.size(), 1u);
        EXPECT_FALSE(disconnectedNotices[0].isEmpty());
        expectOffLine();
        EXPECT_EQ(device->deviceSettings.fan.get(), 42);
        EXPECT_EQ(device->deviceSettings.name.get(), "Studio console");

        // A stopped timer: nothing more when the five seconds pass.
        clock.advance(Lumara::linkTimeoutMs);
        pumpFor(50);
        EXPECT_EQ(disconnectedNotices.size(), 1u);

        // The next case starts from nothing: connections first, then the device, then the records.
        // Four requests left over would end the next wait in bringPending() too early, and an old
        // notice would pass for a new one.
        links.clear();
        device.reset();
        requests.clear();
        connectedNotices = 0;
        disconnectedNotices.clear();
    }
}

TEST_F(LumaraDevice, ConnectWhereNothingListensGivesOneNoticeAndLeavesNoThread)
{
    build(nowhere);
    // Taken after build() and before the request, so the later comparison shows whether the failed
    // connect left its worker behind.
    const auto threads = threadCount();
    device->connectRequest();
    ASSERT_TRUE(pumpUntil([&] { return !disconnectedNotices.empty(); }));
    pumpFor(200);
    EXPECT_EQ(disconnectedNotices.size(), 1u);
    EXPECT_FALSE(disconnectedNotices[0].isEmpty());
    EXPECT_TRUE(requests.empty());
    // The connect failed before any link existed, so no wait for a first message may have been
    // started and none of the four requests sent.
    EXPECT_EQ(clock.runningTimers(), 0u);
    expectOffLine();
    EXPECT_TRUE(threadCountReaches(threads));

    // Not stuck: the next request tries again.
    device->connectRequest();
    // The count rises from one to two, so the second attempt reports its own failure and isn't
    // swallowed by state left from the first.
    ASSERT_TRUE(pumpUntil([&] { return disconnectedNotices.size() == 2; }));
    EXPECT_TRUE(threadCountReaches(threads));
}

TEST_F(LumaraDevice, DestroyedWhileItsConnectIsPendingReturnsAtOnce)
{
    // A console that listens but never accepts keeps the connect waiting, unlike the address where
    // nothing listens and the connect fails by itself.
    FakeVideoConsole::Options options;
    options.neverAccepts = true;
    FakeVideoConsole silent(silentAddress, options);
    ASSERT_TRUE(silent.listening());
    // The link's clock stands still: the connect can only end by the close,
    // which its socket wait sees within a slice.
    StillClock linkClock;
    build(silentAddress, linkClock);
    const auto threads = threadCount();

    // Reads made during construction must not count. If the clock had been read 3 times by now,
    // the wait below ends at 5: one read for the deadline and at least one from the waiting loop.
    const int readsBefore = linkClock.reads;
    device->connectRequest();
    // It has read its deadline and waits on the socket.
    ASSERT_TRUE(pumpUntil([&] { return linkClock.reads >= readsBefore + 2; }));
    EXPECT_TRUE(disconnectedNotices.empty());

    // Should the destructor wait for the connect's time-out, the clock is
    // moved past it once a loaded machine's delay has passed.
    testing_support::HangWatchdog watchdog([&] { linkClock.manual.advance(Osc::TcpConnection::connectTimeoutMs); });
    links.clear();
    device.reset();
    // Disarmed as soon as the destructor has returned, so the watchdog times the destruction alone
    // and not the pumping that follows.
    watchdog.disarm();
    EXPECT_FALSE(watchdog.fired()) << "it waited for the connect time-out of " << Osc::TcpConnection::connectTimeoutMs
                                   << " ms";
    pumpFor(200); // nothing of the dead object may run now
    EXPECT_TRUE(disconnectedNotices.empty());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(threadCountReaches(threads));
}

TEST_F(LumaraDevice, SecondConnectRequestWhileOnLineSendsTheRequestsAgainOnTheSameLink)
{
    build();
    bringOnline();
    // Drops the four requests of the first connect, so the comparison below sees only what the
    // repeated request sent.
    requests.clear();

    device->connectRequest();
    pumpFor(200);
    EXPECT_EQ(requests, fourRequests);
    EXPECT_EQ(fake.peersAccepted(), 1u) << "no new link";
    EXPECT_EQ(fake.peersEnded(), 0u);
    EXPECT_TRUE(fake.hasPeer());
    EXPECT_TRUE(device->online.get());
    EXPECT_TRUE(disconnectedNotices.empty());

    // A console that stays silent after the repeated requests keeps its link.
    clock.advance(3 * Lumara::linkTimeoutMs);
    // The link timer guards the wait for a first message. With the device already on line, the
    // repeated request must not start it again, or this silence would close a good link.
    pumpFor(100);
    EXPECT_TRUE(device->online.get());
    EXPECT_TRUE(disconnectedNotices.empty());
    EXPECT_EQ(connectedNotices, 1);
}

TEST_F(LumaraDevice, DisconnectRequestClosesTheLinkAndGoesOffLine)
{
    build();
    bringOnline();
    device->disconnectRequest();
    // Checked straight after the call, with no pumping: a requested disconnect takes effect before
    // disconnectRequest() returns. The fake needs a wait, since the close reaches it over the
    // socket.
    expectOffLine();
    EXPECT_TRUE(
        fake.waitFor([&] { return fake.peersEnded() == 1 && !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    clock.advance(Lumara::linkTimeoutMs);
    pumpFor(200);
    EXPECT_FALSE(device->online.get());
    EXPECT_EQ(connectedNotices, 1);
}

// --- buttons ---

TEST_F(LumaraDevice, ButtonEntriesOneToFourteenAndHundredOneToHundredElevenStartClearedTheRestAtTheirDefaults)
{
    build();
    // A plain model supplies the defaults, so the test compares against the model's own values and
    // needs no copy of them. Any difference in the built device comes from its construction.
    const LumaraInfo fresh;
    for (int i = 0; i < LumaraInfo::buttonCount; ++i)
    {
        SCOPED_TRACE(i);
        const auto& button = device->buttons[static_cast<std::size_t>(i)];
        // Both ranges include their ends: 14 is cleared and 15 keeps its default, 100 keeps its
        // default and 101 is cleared.
        const bool cleared = (i >= 1 && i <= 14) || (i >= 101 && i <= 111);
        const auto& expected = fresh.buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(button.colour.get(), cleared ? 0 : expected.colour.get());
        EXPECT_EQ(button.lit.get(), cleared ? false : expected.lit.get());
        EXPECT_EQ(button.flash.get(), cleared ? false : expected.flash.get());
    }
}

TEST_F(LumaraDevice, ButtonChangeSendsItsIndexAndStateToTheConsole)
{
    build();
    bringOnline();
    // Drops what was logged while connecting, so the count below covers only the button changes.
    fake.clearLog();
    // The edges of the two cleared ranges with neighbours on the outer side: sending must work the
    // same for cleared entries and for those left at their defaults.
    const int entries[] = { 0, 1, 14, 15, 100, 101, 111 };
    for (int n : entries)
    {
        device->buttons[static_cast<std::size_t>(n)].lit.set(true);
        device->buttons[static_cast<std::size_t>(n)].lit.set(true); // no change, no send
        device->buttons[static_cast<std::size_t>(n)].lit.set(false);
    }
    // Seven entries with two real changes each give 14 messages. The repeated set(true) would make
    // it 21 if unchanged values were sent, which is why the log is read again after a further
    // pump.
    const std::size_t expected = 2 * std::size(entries);
    ASSERT_TRUE(fake.waitFor([&] { return messagesTo(fake, "/device/button").size() >= expected; },
                             testing_support::boundedWaitMs(5000)));
    pumpFor(100);
    const auto sent = messagesTo(fake, "/device/button");
    ASSERT_EQ(sent.size(), expected);
    // Messages come in pairs, on then off, in the order of `entries`. For k = 5, k / 2 is 2, so
    // the index sent is 14, and k % 2 is 1, so the state is 0.
    for (std::size_t k = 0; k < sent.size(); ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(sent[k].tags, "ii");
        EXPECT_EQ(sent[k].arguments[0].number, entries[k / 2]);
        EXPECT_EQ(sent[k].arguments[1].number, k % 2 == 0 ? 1 : 0);
    }
    // The other fields of a button are not sent.
    device->buttons[3].colour.set(7);
    device->buttons[3].flash.set(true);
    pumpFor(100);
    EXPECT_EQ(messagesTo(fake, "/device/button").size(), expected);
}

// --- audio-source names ---

TEST_F(LumaraDevice, EmptiedAudioSourceNameFallsBackToTheSlotDefault)
{
    build();
    struct Case
    {
        int slot;
        const char* defaultName;
    };
    // The slots chosen include the first and the last, 0 and 32, with names of different kinds
    // between them.
    const Case cases[] = { { 0, "COMBO 1" }, { 2, "COMBO 1 + 2" }, { 19, "BLUETOOTH" }, { 32, "NETWORK 4" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        auto& name = device->audioSources[static_cast<std::size_t>(c.slot)].name;
        EXPECT_EQ(name.get(), c.defaultName) << "applied at construction";
        name.set("Guest mic");
        EXPECT_EQ(name.get(), "Guest mic");
        // The fallback runs inside set(): the very next get() already returns the default, never
        // the empty text.
        name.set("");
        EXPECT_EQ(name.get(), c.defaultName);
    }
    for (int slot = 0; slot < LumaraInfo::audioSourceCount; ++slot)
    {
        SCOPED_TRACE(slot);
        auto& name = device->audioSources[static_cast<std::size_t>(slot)].name;
        name.set("");
        EXPECT_FALSE(name.get().empty());
        EXPECT_EQ(name.get(), LumaraAudioRecords::DefaultAudioSourceName(slot));
    }
}

TEST_F(LumaraDevice, AudioSourceNameOutsideTheSlotsChangesNothing)
{
    build();
    std::vector<std::string> before;
    for (auto& source : device->audioSources)
        before.push_back(source.name.get());
    // 33 is the first index past the last slot, -1 lies below the first, and 1000 is far outside.
    // Both a name and an empty text are tried, because an empty text takes the path that looks up
    // a default.
    for (int slot : { 33, -1, 1000 })
    {
        device->SetAudioSourceName(slot, "Stray");
        device->SetAudioSourceName(slot, "");
    }
    std::vector<std::string> after;
    for (auto& source : device->audioSources)
        after.push_back(source.name.get());
    EXPECT_EQ(after, before);
    EXPECT_EQ(LumaraAudioRecords::DefaultAudioSourceName(33), "");
}

// --- layouts ---

const char* const layoutFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<PipLayouts>
  <LayoutGroup name="Picture in picture">
    <Layout name="Corner">
      <Rectangle name="Main" left="0" top="0" scale="100" iconColour="white"/>
      <Rectangle name="Inset" left="1344" top="54" scale="50" iconColour="#FF0055"/>
    </Layout>
    <Layout name="Single"><Rectangle name="Only"/></Layout>
  </LayoutGroup>
  <LayoutGroup name="Split">
    <Layout name="Halves"><Rectangle/><Rectangle left="960"/></Layout>
  </LayoutGroup>
</PipLayouts>
)";

// The first layout has one element while a later one has two. Placement looks only at the very
// first layout, so the defaults stay; a search onwards for a second element would give 0.4 and (7,
// 8).
const char* const oneElementFirst = R"(<PipLayouts>
  <LayoutGroup name="A"><Layout name="Single"><Rectangle left="5" top="6" scale="30"/></Layout></LayoutGroup>
  <LayoutGroup name="B"><Layout name="Two"><Rectangle/><Rectangle left="7" top="8" scale="40"/></Layout></LayoutGroup>
</PipLayouts>
)";

// The second element has no attributes, so it counts as scale 100 at (0, 0). The first one's
// left="100" is there to show a mix-up of the two elements.
const char* const bareSecondElement = R"(<PipLayouts>
  <LayoutGroup name="A"><Layout name="Bare"><Rectangle left="100"/><Rectangle/></Layout></LayoutGroup>
</PipLayouts>
)";

// Were this document accepted, the entity would expand to 1344 and the scale would become 0.5. The
// values expected by the tests differ from that, so a refusal can be told from a successful parse.
const char* const withDoctype = R"(<?xml version="1.0"?>
<!DOCTYPE PipLayouts [ <!ENTITY x "1344"> ]>
<PipLayouts>
  <LayoutGroup name="A"><Layout name="Corner"><Rectangle/><Rectangle left="&x;" scale="50"/></Layout></LayoutGroup>
</PipLayouts>
)";

TEST_F(LumaraDevice, PlacementStartsAtItsDefaults)
{
    build();
    EXPECT_TRUE(device->layoutGroups.empty());
    EXPECT_FLOAT_EQ(device->defaultPipScale, 0.25f);
    EXPECT_EQ(device->defaultPipPosition, juce::Point<int>(96, 756));
}

TEST_F(LumaraDevice, LayoutTextRebuildsTheLayoutsAndTakesThePlacementFromTheFirstLayoutsSecondElement)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::size_t groups;
        float scale;
        juce::Point<int> position;
    };
    // The document gives the scale in percent and the device holds a fraction, so "50" becomes
    // 0.5. In the fixture this comes from "Inset", the second rectangle of "Corner", along with
    // its position (1344, 54).
    const Case cases[] = {
        { "the fixture", layoutFixture, 2, 0.5f, { 1344, 54 } },
        { "first layout of one element: defaults kept", oneElementFirst, 2, 0.25f, { 96, 756 } },
        { "second element without attributes", bareSecondElement, 1, 1.0f, { 0, 0 } },
        { "document with a DOCTYPE refused", withDoctype, 0, 0.25f, { 96, 756 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh device for each case, since a placement once taken stays when a later document
        // supplies none, and would hide the defaults that two of the cases expect.
        build();
        device->pipLayouts.set(c.text);
        EXPECT_EQ(device->layoutGroups.size(), c.groups);
        EXPECT_FLOAT_EQ(device->defaultPipScale, c.scale);
        EXPECT_EQ(device->defaultPipPosition, c.position);
        links.clear();
        device.reset();
    }
}

TEST_F(LumaraDevice, EveryNewLayoutTextReplacesTheTable)
{
    build();
    device->pipLayouts.set(layoutFixture);
    ASSERT_EQ(device->layoutGroups.size(), 2u);
    EXPECT_EQ(device->layoutGroups[0].layouts.size(), 2u);
    EXPECT_EQ(device->layoutGroups[1].name, "Split");

    // The new table has one group where the old had two, so both the size and the name show that
    // groups are replaced and not appended.
    device->pipLayouts.set(bareSecondElement);
    ASSERT_EQ(device->layoutGroups.size(), 1u);
    EXPECT_EQ(device->layoutGroups[0].name, "A");
    EXPECT_FLOAT_EQ(device->defaultPipScale, 1.0f);
    EXPECT_EQ(device->defaultPipPosition, juce::Point<int>(0, 0));

    // A refused document leaves no layout and the last placement.
    device->pipLayouts.set(withDoctype);
    EXPECT_TRUE(device->layoutGroups.empty());
    EXPECT_FLOAT_EQ(device->defaultPipScale, 1.0f);
    EXPECT_EQ(device->defaultPipPosition, juce::Point<int>(0, 0));
}

TEST_F(LumaraDevice, EmptyLayoutTextEmptiesTheTable)
{
    build();
    device->pipLayouts.set(layoutFixture);
    ASSERT_EQ(device->layoutGroups.size(), 2u);
    // Emptying clears the groups but not the placement: 0.5 from the fixture remains, and the
    // initial 0.25 doesn't come back.
    device->pipLayouts.set("");
    EXPECT_TRUE(device->layoutGroups.empty());
    EXPECT_FLOAT_EQ(device->defaultPipScale, 0.5f) << "the last placement stays";
}

} // namespace
