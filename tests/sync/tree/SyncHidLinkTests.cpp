// The console tree mirrored over the HID link with a simulated console that
// runs JUCE's own synchroniser, through the virtual HID backend.
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/tree/SyncProperty.h"
#include "sync/tree/Vocabulary.h"
#include "tools/FakeConsole.h"
#include "tools/VirtualHidBackend.h"

#include "tests/support/BackendPump.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct ConsoleLink : ::testing::Test
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    std::shared_ptr<hidsim::FakeConsole> console = std::make_shared<hidsim::FakeConsole>();
    hidsim::UnitHandle unit = backend.plug({ hidsim::FakeConsole::consoleDescription(), console });
    HidDevices devices { backend, clock };
    int id = firstId();
    HidDeviceHandle handle { devices, id };
    SyncMultiClient client;
    std::shared_ptr<HidSyncMultiClientConnection> link = std::make_shared<HidSyncMultiClientConnection>(devices, id, clock);

    int firstId()
    {
        const auto ids = collectDeviceIds(devices);
        return ids.empty() ? 0 : ids.front();
    }

    void SetUp() override
    {
        ASSERT_NE(id, 0);
        client.addConnection(link);
        link->Start();
        ASSERT_TRUE(testing_support::pumpUntil([&] { return client.synced; }));
    }

    // The program has applied everything the console sent so far: a marker
    // the console sends last has arrived behind the rest.
    void consoleRests()
    {
        console->tree().setProperty(consoleMarker, ++markers, nullptr);
        ASSERT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return client.tree.getProperty(consoleMarker) == juce::var(markers); }));
    }

    // The console has received everything the program wrote so far: its
    // scheduled writes have run, and a marker it sends after them has arrived.
    void programRests()
    {
        ASSERT_TRUE(testing_support::pumpPosted());
        client.tree.setProperty(programMarker, ++markers, nullptr);
        ++programMarkers;
        ASSERT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return console->tree().getProperty(programMarker) == juce::var(markers); }));
    }

    // The program's messages the console received, less the markers (tests
    // clear the console's record only before their first marker).
    std::size_t programMessages() const { return console->receivedMessages().size() - programMarkers; }

    // The link has taken count more chunks off the device than before, and the
    // message thread has handled what it posted for them.
    void chunksTaken(std::uint64_t before, std::uint64_t count)
    {
        ASSERT_TRUE(testing_support::pumpFlushingUntil(
            backend, [&] { return link->getStats().chunksReceived >= before + count; }));
        ASSERT_TRUE(testing_support::pumpPosted());
    }

    const juce::Identifier consoleMarker { "testConsoleMarker" }, programMarker { "testProgramMarker" };
    int markers = 0;
    std::size_t programMarkers = 0;
};

} // namespace

TEST_F(ConsoleLink, RequestsAndInstallsTheConsolesTree)
{
    const auto out = backend.outputLog();
    ASSERT_FALSE(out.empty());
    Bytes expected { 0x04, 0, 0, 0, 0xAD, 0x10, 0xA7, 0xB0 };
    expected.resize(255, 0);
    EXPECT_EQ(out.front().reportId, 3);
    EXPECT_EQ(out.front().bytes, expected);
    EXPECT_TRUE(client.tree.isEquivalentTo(console->tree()));
    EXPECT_EQ(console->counters().fullSyncsSent, 1u);
}

// Seeded edits on both sides; the trees end equal, console changes are never
// sent back, and every program write is exactly one message that JUCE accepts.
TEST_F(ConsoleLink, RandomEditsBothWaysConverge)
{
    juce::ValueTree shadow;
    std::size_t shadowRefused = 0;
    console->onProgramMessage = [&](const Bytes& m) {
        if (shadow.isValid() && !juce::ValueTreeSynchroniser::applyChange(shadow, m.data(), m.size(), nullptr))
            ++shadowRefused;
    };
    console->clearReceivedMessages();

    std::mt19937 rng(20240607);
    auto pick = [&](juce::ValueTree root) {
        juce::ValueTree n = root;
        for (int depth = 0; depth < 3 && n.getNumChildren() > 0 && rng() % 3; ++depth)
            n = n.getChild(static_cast<int>(rng() % static_cast<unsigned>(n.getNumChildren())));
        return n;
    };
    auto edit = [&](juce::ValueTree root) {
        auto n = pick(root);
        const juce::Identifier name("p" + juce::String(static_cast<int>(rng() % 8)));
        switch (rng() % 10)
        {
            case 0: n.setProperty(name, static_cast<int>(rng()), nullptr); break;
            case 1: n.setProperty(name, static_cast<bool>(rng() & 1), nullptr); break;
            case 2: n.setProperty(name, static_cast<double>(rng()) / 7.0, nullptr); break;
            case 3: n.setProperty(name, static_cast<juce::int64>(rng()) << 20, nullptr); break;
            case 4: n.setProperty(name, juce::String(static_cast<int>(rng())), nullptr); break;
            case 5: n.setProperty(name, juce::MemoryBlock(rng() % 40, true), nullptr); break;
            case 6: n.removeProperty(n.getNumProperties() > 0 ? n.getPropertyName(0) : name, nullptr); break;
            case 7: n.appendChild(juce::ValueTree("ADDED").setProperty("v", 1, nullptr), nullptr); break;
            case 8:
                if (n.getNumChildren() > 0)
                    n.removeChild(static_cast<int>(rng() % static_cast<unsigned>(n.getNumChildren())), nullptr);
                break;
            case 9:
                if (n.getNumChildren() > 1)
                    n.moveChild(0, n.getNumChildren() - 1, nullptr);
                break;
        }
    };

    for (int round = 0; round < 40; ++round)
    {
        // Console side: nothing may come back.
        const auto before = programMessages();
        for (int i = 0; i < 5; ++i)
            edit(console->tree());
        ASSERT_NO_FATAL_FAILURE(consoleRests()); // the program has applied the edits and sent any echo
        ASSERT_NO_FATAL_FAILURE(programRests()); // which has reached the console
        ASSERT_EQ(programMessages(), before) << "round " << round;
        ASSERT_TRUE(client.tree.isEquivalentTo(console->tree())) << "round " << round;

        // Program side: one message per change.
        std::size_t programChanges = 0;
        struct Counter : juce::ValueTree::Listener
        {
            std::size_t& n;
            explicit Counter(std::size_t& c) : n(c) {}
            void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++n; }
            void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { ++n; }
            void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { ++n; }
            void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { ++n; }
        } counter(programChanges);
        client.tree.addListener(&counter);
        shadow = client.tree.createCopy();
        for (int i = 0; i < 5; ++i)
            edit(client.tree);
        client.tree.removeListener(&counter);
        ASSERT_NO_FATAL_FAILURE(programRests());
        ASSERT_EQ(programMessages(), before + programChanges) << "round " << round;
        ASSERT_TRUE(client.tree.isEquivalentTo(console->tree())) << "round " << round;
        // Shadow decode: the program's messages alone rebuild its tree.
        ASSERT_TRUE(shadow.isEquivalentTo(client.tree)) << "round " << round;
    }
    EXPECT_EQ(shadowRefused, 0u);
    EXPECT_EQ(console->counters().changesRefused, 0u);
    console->onProgramMessage = nullptr;
}

TEST_F(ConsoleLink, AnswersTheConsolesRequest)
{
    console->clearReceivedMessages();
    console->sendMessage({ 0xAD, 0x10, 0xA7, 0xB0 });
    ASSERT_TRUE(testing_support::pumpFlushingUntil(backend, [&] {
        console->processPending();
        return !console->receivedMessages().empty();
    }));
    const auto answer = console->receivedMessages().front();
    ASSERT_EQ(answer[0], 2);
    EXPECT_TRUE(juce::ValueTree::readFromData(answer.data() + 1, answer.size() - 1).isEquivalentTo(client.tree));
    // A whole tree (about 200 chunks) goes out back to back, not one chunk per wait.
    EXPECT_GT(answer.size(), 40000u);
}

TEST_F(ConsoleLink, PropertyKindsReachTheConsole)
{
    using namespace SyncIds;
    SyncProperty<int> i(client, { SYSTEM }, systemChannelSelected, 0);
    SyncProperty<bool> b(client, { SYSTEM }, quorumMode, false);
    SyncProperty<long long> l(client, { RECORDER }, recordTimeMs, 0LL);
    SyncProperty<float> f(client, { OUTPUT }, outputMonLevel, 0.0f);
    SyncProperty<juce::String> s(client, { SYSTEM }, updateVersion, juce::String());
    SyncSignal<int> sig(client, { PADRECORDER }, padRecordClear);
    i.Set(3);
    b.Set(true);
    l.Set(1LL << 35);
    f.Set(0.5f);
    s.Set("1.2.3");
    sig.Set(1);
    ASSERT_NO_FATAL_FAILURE(programRests());
    auto node = [&](const juce::Identifier& t) { return console->tree().getChildWithName(t); };
    EXPECT_TRUE(node(SYSTEM).getProperty(systemChannelSelected).isInt());
    EXPECT_TRUE(node(SYSTEM).getProperty(quorumMode).isBool());
    EXPECT_TRUE(node(RECORDER).getProperty(recordTimeMs).isInt64());
    EXPECT_TRUE(node(OUTPUT).getProperty(outputMonLevel).isDouble());
    EXPECT_TRUE(node(SYSTEM).getProperty(updateVersion).isString());
    EXPECT_TRUE(node(PADRECORDER).getProperty(padRecordClear).isBinaryData());
    EXPECT_TRUE(client.tree.isEquivalentTo(console->tree()));
}

// Nothing a console sends can crash the program, hang it or replace its tree.
TEST_F(ConsoleLink, BadInputFromTheConsole)
{
    const auto good = client.tree.createCopy();
    const auto start = link->getStats();
    auto lengthChunk = [](std::uint32_t n, std::uint8_t fill) {
        Bytes c(255, fill);
        std::memcpy(c.data(), &n, 4);
        return c;
    };
    // Deep enough to overflow JUCE's recursive reader, small enough for the
    // HID input ring (the 100k-deep case is in the validator tests).
    Bytes deep { 0x02 };
    for (int i = 0; i < 20000; ++i)
        deep.insert(deep.end(), { 'N', 0, 0x00, 0x01, 0x01 });

    console->sendReport(4, lengthChunk(0, 0x00));
    console->sendReport(4, lengthChunk(0xFFFFFFFFu, 0x55));
    console->sendReport(4, lengthChunk(17u << 20, 0x55));
    console->sendMessage({ 0x02 });
    console->sendMessage({ 0x02, 0x00, 0x00, 0x00 });
    console->sendMessage({ 0x07, 0x00 });
    console->sendMessage({ 0x04, 0x01, 0x01, 0x7F, 0x00 }); // out-of-range path
    console->sendMessage({ 0x02, 'R', 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F });
    console->sendMessage({ 0x02, 'R', 0, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0x7F });
    // Every chunk has been handled: three first chunks refused, six messages joined.
    auto handled = [&](std::uint64_t refused, std::uint64_t joined) {
        return testing_support::pumpFlushingUntil(backend, [&] {
            const auto now = link->getStats();
            return now.lengthsRejected >= start.lengthsRejected + refused
                   && now.messagesDelivered >= start.messagesDelivered + joined;
        });
    };
    ASSERT_TRUE(handled(3, 6));
    console->sendMessage(deep);
    ASSERT_TRUE(handled(3, 7));
    EXPECT_TRUE(client.synced);
    EXPECT_TRUE(client.tree.isEquivalentTo(good));
    EXPECT_GE(client.getRejectedMessageCount(), 7u);

    // A message split by a report of another id still arrives whole.
    juce::ValueTree copy = console->tree();
    Bytes change { 0x01, 0x00 };
    for (char ch : std::string("systemChannelSelected"))
        change.push_back(static_cast<std::uint8_t>(ch));
    change.push_back(0);
    std::vector<Bytes> chunks;
    Bytes big = change;
    big.insert(big.end(), { 0x02, 0x00, 0x02, 0x08 });
    big.resize(big.size() + 0x200 - 1, 0xAB); // binary of 511 bytes: three chunks
    const auto n = static_cast<std::uint32_t>(big.size());
    for (std::size_t at = 0, first = 1; at < big.size(); first = 0)
    {
        Bytes c(255, 0);
        std::size_t o = 0;
        if (first)
        {
            std::memcpy(c.data(), &n, 4);
            o = 4;
        }
        const auto take = std::min(255 - o, big.size() - at);
        std::memcpy(c.data() + o, big.data() + at, take);
        at += take;
        chunks.push_back(c);
    }
    ASSERT_EQ(chunks.size(), 3u);
    console->sendReport(4, chunks[0]);
    console->sendReport(2, Bytes(255, 0x11));
    console->sendReport(4, chunks[1]);
    console->sendReport(4, chunks[2]);
    EXPECT_TRUE(
        testing_support::pumpFlushingUntil(backend, [&] { return client.tree.hasProperty("systemChannelSelected"); }));
    EXPECT_TRUE(client.tree.getProperty("systemChannelSelected").isBinaryData());
}

// A chunk on its way either way counts as pending: queued, being written,
// in the device's queue or being taken in. Once none is, what was posted on
// its way is all that is left: after it, each side holds the other's change.
TEST_F(ConsoleLink, AChangeIsPendingUntilItIsThrough)
{
    const auto through = [&] { return link->getStats().chunksPending == 0; };
    // What the first synchronisation left on its way goes first.
    ASSERT_TRUE(testing_support::pumpUntil(through));

    const juce::MemoryBlock message(300, true);
    HidSyncMultiClientConnection unstarted(devices, id, clock);
    unstarted.Send(message);
    EXPECT_EQ(unstarted.getStats().chunksPending, syncwire::chunkCount(message.getSize()))
        << "queued with no thread to write them";

    auto system = client.tree.getChildWithName(SyncIds::SYSTEM);
    auto consoleSystem = console->tree().getChildWithName(SyncIds::SYSTEM);
    for (int value = 1; value <= 20; ++value)
    {
        const auto written = link->getStats().chunksWritten;
        system.setProperty(SyncIds::systemMixSelected, value, nullptr);
        ASSERT_TRUE(testing_support::pumpUntil(through));
        EXPECT_GT(link->getStats().chunksWritten, written);
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(consoleSystem.getProperty(SyncIds::systemMixSelected), juce::var(value));

        const auto received = link->getStats().chunksReceived;
        consoleSystem.setProperty(SyncIds::systemChannelSelected, value, nullptr);
        ASSERT_TRUE(backend.flush());
        ASSERT_TRUE(testing_support::pumpUntil(through));
        EXPECT_GT(link->getStats().chunksReceived, received);
        ASSERT_TRUE(testing_support::pumpPosted());
        EXPECT_EQ(system.getProperty(SyncIds::systemChannelSelected), juce::var(value));
    }
}

// Stop then Start at once must leave a working link with both threads.
TEST_F(ConsoleLink, QuickStopStartKeepsTheLink)
{
    for (int i = 0; i < 5; ++i)
    {
        link->Stop();
        link->Start();
        ASSERT_TRUE(link->isRunning());
    }
    ASSERT_TRUE(testing_support::pumpUntil([&] { return client.synced; }));
    console->tree().getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::systemMixSelected, 77, nullptr);
    ASSERT_TRUE(testing_support::pumpFlushingUntil(backend, [&] {
        return client.tree.getChildWithName(SyncIds::SYSTEM).getProperty(SyncIds::systemMixSelected) == juce::var(77);
    }));
}

TEST_F(ConsoleLink, StopStartDiscardsAHalfMessage)
{
    Bytes first(255, 0x41);
    const std::uint32_t n = 600;
    std::memcpy(first.data(), &n, 4);
    const auto received = link->getStats().chunksReceived;
    console->sendReport(4, first);
    ASSERT_NO_FATAL_FAILURE(chunksTaken(received, 1)); // the half message is in the link
    link->Stop();
    link->Start(); // re-requests; the answer must be read from a fresh first chunk
    ASSERT_TRUE(testing_support::pumpFlushingUntil(backend, [&] { return client.synced; }));
    EXPECT_TRUE(client.tree.isEquivalentTo(console->tree()));
}

// A chunk lost in the middle of a console message: the half message is
// dropped once its next chunk is more than a second late, and the console's
// next change arrives instead of being swallowed.
TEST_F(ConsoleLink, LostChunkDoesNotSwallowLaterMessages)
{
    Bytes first(255, 0x41);
    const std::uint32_t n = 600;
    std::memcpy(first.data(), &n, 4);
    const auto received = link->getStats().chunksReceived;
    console->sendReport(4, first);
    ASSERT_NO_FATAL_FAILURE(chunksTaken(received, 1)); // the half message is in the link
    clock.advance(1500);
    console->tree().getChildWithName(SyncIds::SYSTEM).setProperty(SyncIds::systemMixSelected, 78, nullptr);
    ASSERT_TRUE(testing_support::pumpFlushingUntil(backend, [&] {
        return client.tree.getChildWithName(SyncIds::SYSTEM).getProperty(SyncIds::systemMixSelected) == juce::var(78);
    }));
    EXPECT_EQ(link->getStats().partialsTimedOut, 1u);
    EXPECT_EQ(client.getRejectedMessageCount(), 0u);
}

TEST(ConsoleLinkTwoConsoles, FailsOverToTheOtherConsole)
{
    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    auto treeA = hidsim::FakeConsole::makeConsoleTree(1), treeB = hidsim::FakeConsole::makeConsoleTree(2);
    auto a = std::make_shared<hidsim::FakeConsole>(treeA), b = std::make_shared<hidsim::FakeConsole>(treeB);
    backend.plug({ hidsim::FakeConsole::consoleDescription("A1"), a });
    const auto unitB = backend.plug({ hidsim::FakeConsole::consoleDescription("B2"), b });
    HidDevices devices { backend, clock };
    const int idA = HidDevices::MakeDeviceId(makerUsbVendorId, 48, "A1"), idB = HidDevices::MakeDeviceId(makerUsbVendorId, 48, "B2");
    HidDeviceHandle ha { devices, idA }, hb { devices, idB };
    SyncMultiClient client;
    auto la = std::make_shared<HidSyncMultiClientConnection>(devices, idA);
    auto lb = std::make_shared<HidSyncMultiClientConnection>(devices, idB);
    client.addConnection(la);
    client.addConnection(lb);
    la->Start();
    lb->Start();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return client.synced; }));
    EXPECT_EQ(client.getCurrent(), 0u);
    EXPECT_TRUE(client.tree.isEquivalentTo(a->tree()));
    EXPECT_EQ(b->counters().requests, 0u);

    la->Stop();
    ASSERT_TRUE(testing_support::pumpFlushingUntil(backend, [&] { return client.synced; }));
    EXPECT_EQ(client.getCurrent(), 1u);
    EXPECT_TRUE(client.tree.isEquivalentTo(b->tree()));
    juce::ignoreUnused(unitB);
}

// The link joins into the block it hands to the client: each message comes
// out whole and exactly as long as announced, whether the block before it was
// larger or smaller, and a half message or a refused length leaves nothing of
// itself in the next one.
TEST(ConsoleLinkJoiner, HandsOnEveryMessageWhole)
{
    const auto patterned = [](std::size_t n, int seed) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i)
            b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
        return b;
    };
    HidSyncMultiClientConnection::Joiner joiner;
    std::vector<Bytes> delivered;
    std::int64_t nowMs = 0;
    const auto feed = [&](const Bytes& chunk) {
        const auto result = joiner.feed(chunk.data(), chunk.size(), ++nowMs);
        if (result == HidSyncMultiClientConnection::Joiner::Result::complete)
        {
            const auto block = joiner.takeMessage();
            const auto* p = static_cast<const std::uint8_t*>(block.getData());
            delivered.emplace_back(p, p + block.getSize());
        }
        return result;
    };
    const auto send = [&](const Bytes& message) {
        syncwire::cutMessage(message.data(), message.size(),
                             [&](const std::uint8_t* c) { feed(Bytes(c, c + syncwire::chunkSize)); });
    };

    std::vector<Bytes> sent;
    for (std::size_t n : { 1000, 3, 251, 252, 70000, 10, 70001, 1 })
    {
        sent.push_back(patterned(n, static_cast<int>(sent.size())));
        send(sent.back());
    }
    // A short first chunk counts as zero padded.
    EXPECT_EQ(feed({ 6, 0, 0, 0, 'a', 'b' }), HidSyncMultiClientConnection::Joiner::Result::complete);
    sent.push_back({ 'a', 'b', 0, 0, 0, 0 });
    // A refused length, then a fresh message.
    EXPECT_EQ(feed(Bytes(255, 0xFF)), HidSyncMultiClientConnection::Joiner::Result::rejected);
    sent.push_back(patterned(600, 9));
    send(sent.back());
    // Half messages dropped, one as stale and one by a reset, each followed
    // by a shorter message.
    Bytes half = patterned(255, 3);
    half[0] = 0x58, half[1] = 0x02, half[2] = 0, half[3] = 0; // 600 bytes announced
    EXPECT_EQ(feed(half), HidSyncMultiClientConnection::Joiner::Result::pending);
    nowMs += 2000;
    sent.push_back(patterned(300, 4));
    send(sent.back());
    EXPECT_EQ(feed(half), HidSyncMultiClientConnection::Joiner::Result::pending);
    joiner.reset();
    sent.push_back(patterned(20, 5));
    send(sent.back());

    ASSERT_EQ(delivered.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(delivered[i], sent[i]) << "message " << i << " of " << sent[i].size() << " bytes";
}
