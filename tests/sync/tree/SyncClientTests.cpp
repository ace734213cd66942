// The sync client: requests, installation, echo gate, failover, bad messages.
#include "tests/sync/SyncTestSupport.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace synctest;

namespace {

// Builds a new tree on every call. A ValueTree is a handle to shared nodes, so a separate instance
// lets a test compare the client's tree with values that no edit to the mirror can have touched.
juce::ValueTree sampleTree()
{
    juce::ValueTree root("Mixara");
    root.appendChild(juce::ValueTree("GUI").setProperty("lang", 1, nullptr), nullptr);
    root.appendChild(juce::ValueTree("SYSTEM").setProperty("systemChannelSelected", 0, nullptr), nullptr);
    return root;
}

struct CountingChangeListener : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

struct StopListener : SyncMultiClient::Listener
{
    void OnCommsStopped() override { ++calls; }
    int calls = 0;
};

} // namespace

TEST(SyncClient, StartSendsTheRequestOnceAndInstallsTheTree)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    // Adding the first connection makes it the active one at once, before it has connected. The
    // request waits for the connect below.
    EXPECT_EQ(c->activeCalls, std::vector<bool> { true });
    c->connect();
    ASSERT_EQ(c->sent.size(), 1u);
    EXPECT_TRUE(isRequest(c->sent[0]));
    // Connection 0 is already running, so starting it again must be a no-op: the count stays at 1
    // instead of rising to 2.
    client.startComms(0); // already current
    EXPECT_EQ(c->sent.size(), 1u);

    CountingChangeListener listener;
    client.addChangeListener(&listener);
    EXPECT_TRUE(c->deliver(fullSyncOf(sampleTree())));
    EXPECT_TRUE(client.synced);
    EXPECT_TRUE(client.tree.isEquivalentTo(sampleTree()));
    // The notification arrives through the message loop, so it has to be pumped before the count
    // can be checked.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return listener.calls == 1; }));
    // The listener is destroyed before the client, being declared after it, so it must be removed
    // while both still exist.
    client.removeChangeListener(&listener);
}

TEST(SyncClient, EachNewTreeReachesTheListenersOfThatMomentLastAddedFirst)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();

    // Thousands, as the pages hold; every other one leaves again.
    std::vector<std::unique_ptr<CountingChangeListener>> many;
    for (int i = 0; i < 4000; ++i)
    {
        many.push_back(std::make_unique<CountingChangeListener>());
        client.addChangeListener(many.back().get());
        // The duplicate add must leave a single entry. The counts below show it: an odd index ends
        // at 1 call rather than 2, and one removal is enough to keep an even index at 0.
        client.addChangeListener(many.back().get()); // once only
    }
    for (std::size_t i = 0; i < many.size(); i += 2)
        client.removeChangeListener(many[i].get());

    // One removes another that has not been told yet, and itself.
    std::vector<int> order;
    struct Hook : juce::ChangeListener
    {
        std::function<void()> f;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { f(); }
    } first, second, third;
    first.f = [&] { order.push_back(1); };
    // The call order is third, second, first. The third pushes 3, the second pushes 2 and takes
    // out the first before its turn, so 1 never appears. Removing itself in the same callback must
    // not upset the walk over the remaining thousands.
    second.f = [&] {
        order.push_back(2);
        client.removeChangeListener(&first);
        client.removeChangeListener(&second);
    };
    third.f = [&] { order.push_back(3); };
    client.addChangeListener(&first);
    client.addChangeListener(&second);
    client.addChangeListener(&third);

    EXPECT_TRUE(c->deliver(fullSyncOf(sampleTree())));
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(order, (std::vector<int> { 3, 2 }));
    for (std::size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(many[i]->calls, i % 2 == 0 ? 0 : 1) << i;

    client.removeChangeListener(&third);
    // The even entries were already removed above, so this also requires that removing an
    // unregistered listener does no harm.
    for (auto& l : many)
        client.removeChangeListener(l.get());
    juce::ValueTree other("Mixara");
    other.setProperty("v", 2, nullptr);
    EXPECT_TRUE(c->deliver(fullSyncOf(other)));
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(order.size(), 2u) << "nobody listens any more";
}

TEST(SyncClient, ConsoleChangesAreNotEchoedAndLocalChangesGoOutOnce)
{
    SyncedClient s(sampleTree());
    // This handle is taken before the console's changes arrive and written to after them. It still
    // produces a message at the end only if those changes edit the existing nodes in place; a
    // replaced node would leave the handle detached.
    auto system = s.client.tree.getChildWithName("SYSTEM");

    // The console's change, as JUCE writes it.
    juce::ValueTree consoleCopy = sampleTree();
    std::vector<Bytes> consoleMessages;
    // JUCE's synchroniser listens to the tree and calls stateChanged with the encoded form of each
    // change. The bytes are copied because the pointer is good only during the call.
    struct Rec : juce::ValueTreeSynchroniser
    {
        Rec(const juce::ValueTree& t, std::vector<Bytes>& out) : juce::ValueTreeSynchroniser(t), out(out) {}
        void stateChanged(const void* d, size_t n) override { out.push_back(Bytes(static_cast<const std::uint8_t*>(d), static_cast<const std::uint8_t*>(d) + n)); }
        std::vector<Bytes>& out;
    } rec(consoleCopy, consoleMessages);
    consoleCopy.getChildWithName("SYSTEM").setProperty("systemChannelSelected", 3, nullptr);
    consoleCopy.appendChild(juce::ValueTree("AUDIO"), nullptr);
    // Changes address nodes by child index, so they are delivered in the order they were recorded.
    for (auto& m : consoleMessages)
        s.connection->deliver(m);

    EXPECT_TRUE(s.client.tree.isEquivalentTo(consoleCopy));
    EXPECT_TRUE(s.connection->sent.empty());

    system.setProperty("systemChannelSelected", 4, nullptr);
    ASSERT_EQ(s.connection->sent.size(), 1u);
    // Type byte 1 is a property change, so the local edit travels as a delta and not as a whole
    // tree, which would start with 2.
    EXPECT_EQ(s.connection->sent[0][0], 1);
}

TEST(SyncClient, NothingLeavesBeforeTheTreeOrAfterStop)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();
    // Drops the request sent on connecting, so that the single message counted after the stop is
    // the new one.
    c->sent.clear();
    c->deliver(fullSyncOf(sampleTree()));
    client.stopComms(); // fails over to the same, still usable connection: a new request
    EXPECT_FALSE(client.synced);
    ASSERT_EQ(c->sent.size(), 1u);
    EXPECT_TRUE(isRequest(c->sent[0]));
    c->sent.clear();
    // The new request is still unanswered here, so a local edit must not reach the connection.
    client.tree.getChildWithName("GUI").setProperty("lang", 9, nullptr);
    EXPECT_TRUE(c->sent.empty());
}

TEST(SyncClient, AnswersTheConsolesRequestWithItsTree)
{
    SyncedClient s(sampleTree());
    // Moves the tree away from the installed sample, so the answer must hold the current state.
    // The edit's own message is then cleared to leave only the answer.
    s.client.tree.getChildWithName("GUI").setProperty("lang", 5, nullptr);
    s.connection->sent.clear();
    s.connection->deliver(Bytes { 0xAD, 0x10, 0xA7, 0xB0 });
    ASSERT_EQ(s.connection->sent.size(), 1u);
    const auto& answer = s.connection->sent[0];
    ASSERT_EQ(answer[0], 2);
    // The type byte is skipped; the rest is the tree in JUCE's binary form.
    EXPECT_TRUE(juce::ValueTree::readFromData(answer.data() + 1, answer.size() - 1).isEquivalentTo(s.client.tree));
}

TEST(SyncClient, RequestBeforeAnyTreeIsIgnored)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();
    c->sent.clear();
    c->deliver(Bytes { 0xAD, 0x10, 0xA7, 0xB0 });
    EXPECT_TRUE(c->sent.empty());
    EXPECT_FALSE(client.tree.isValid());
}

// Bad messages must leave the mirror as it was: no crash, no null tree, no lost sync.
TEST(SyncClient, MalformedMessagesChangeNothing)
{
    struct Case { const char* what; Bytes message; };
    // Counts are compressed integers: a size byte, then the value in little endian order. In the
    // nProps case 0x04 announces four bytes, FF FF FF 7F, giving 0x7FFFFFFF properties with no
    // data behind them. The nChildren case puts a zero property count first. The truncated var
    // announces 5 bytes and only 2 follow.
    const std::vector<Case> cases {
        { "empty message", {} },
        { "full sync of nothing", { 0x02 } },
        { "full sync of a null tree", { 0x02, 0x00, 0x00, 0x00 } },
        { "unknown type 7", { 0x07, 0x00 } },
        { "nProps 0x7FFFFFFF", { 0x02, 'R', 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F } },
        { "nChildren 0x7FFFFFFF", { 0x02, 'R', 0, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0x7F } },
        { "truncated var", { 0x01, 0x00, 'p', 0, 0x01, 0x05, 0x01, 0x03 } },
        { "request that differs in one byte", { 0xAD, 0x10, 0xA7, 0xB1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new client for each case keeps one message's effect from hiding or causing another's
        // failure.
        SyncedClient s(sampleTree());
        const auto before = s.client.getRejectedMessageCount();
        s.connection->deliver(c.message);
        EXPECT_TRUE(s.client.synced);
        EXPECT_TRUE(s.client.tree.isEquivalentTo(sampleTree()));
        EXPECT_EQ(s.client.getRejectedMessageCount(), before + 1);
        // Still working: a local change goes out.
        s.client.tree.getChildWithName("GUI").setProperty("lang", 2, nullptr);
        EXPECT_EQ(s.connection->sent.size(), 1u);
    }
}

TEST(SyncClient, UnreadableFirstTreeKeepsRequesting)
{
    SyncMultiClient client;
    auto c = std::make_shared<RecordingConnection>();
    client.addConnection(c);
    c->connect();
    c->deliver(Bytes { 0x02 });
    EXPECT_FALSE(client.synced);
    EXPECT_FALSE(client.tree.isValid());
    // No synchroniser may exist until a tree has been installed for it to watch.
    EXPECT_EQ(client.sync, nullptr);
    c->deliver(fullSyncOf(sampleTree()));
    EXPECT_TRUE(client.synced);
}

TEST(SyncClient, FailoverTable)
{
    struct Case
    {
        const char* what;
        // Indices of the connection that carries comms before the loss, and below it of the one
        // that disconnects.
        size_t runOn;
        size_t lose;
        bool expectActive;
        size_t expectCurrent;
        size_t expectRequestsOn0, expectRequestsOn1; // after the loss
    };
    const std::vector<Case> cases {
        { "losing 0 while on 1 restarts on 1", 1, 0, true, 1, 0, 1 },
        { "losing 1 while on 1 moves to 0", 1, 1, true, 0, 1, 0 },
        { "losing 0 while on 0 moves to 1", 0, 0, true, 1, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SyncMultiClient client;
        StopListener stops;
        client.addListener(&stops);
        std::shared_ptr<RecordingConnection> conn[2] = { std::make_shared<RecordingConnection>(), std::make_shared<RecordingConnection>() };
        client.addConnection(conn[0]);
        client.addConnection(conn[1]);
        conn[0]->connect();
        conn[1]->connect(); // comms stay on 0
        EXPECT_EQ(client.getCurrent(), 0u);
        EXPECT_TRUE(conn[1]->sent.empty());
        // A no-op when runOn is 0. When it is 1, comms move over and leave messages and perhaps a
        // stop behind, so the records are cleared before the loss is measured.
        client.startComms(c.runOn);
        conn[0]->sent.clear();
        conn[1]->sent.clear();
        stops.calls = 0;

        conn[c.lose]->disconnect();
        // Even losing the idle connection stops comms once. In the first row comms run on 1 and 0
        // is lost: the client stays on 1 but asks for the tree again, hence 0 requests on 0 and 1
        // on 1.
        EXPECT_EQ(stops.calls, 1);
        EXPECT_EQ(client.isActive(), c.expectActive);
        EXPECT_EQ(client.getCurrent(), c.expectCurrent);
        EXPECT_EQ(conn[0]->sent.size(), c.expectRequestsOn0);
        EXPECT_EQ(conn[1]->sent.size(), c.expectRequestsOn1);
        client.removeListener(&stops);
    }
}

TEST(SyncClient, StopWithoutCommsOnlyClearsSynced)
{
    SyncMultiClient client;
    StopListener stops;
    client.addListener(&stops);
    // Set by hand, since without a connection nothing else would set it. The stop must clear it
    // without telling listeners, as no comms were running.
    client.synced = true;
    client.stopComms();
    EXPECT_FALSE(client.synced);
    EXPECT_EQ(stops.calls, 0);
    client.removeListener(&stops);
}

TEST(SyncClient, ConnectionOutlivingTheClientIsSafe)
{
    auto c = std::make_shared<RecordingConnection>();
    {
        SyncMultiClient client;
        client.addConnection(c);
    }
    // The shared pointer keeps the connection alive past the client. Its callbacks must be empty
    // by now, or a late event would call into a destroyed object.
    EXPECT_FALSE(c->onConnected);
    EXPECT_FALSE(c->onMessage);
}
