// The OSC link on loopback against the fake video console: framing both
// ways, lengths and bodies the link refuses, the end of a link, keep-alive,
// the connect deadline, sends that cannot finish, and closing from any
// thread; and the line logger with a test sink.
#include "lumara/osc/OscConnection.h"

#include "common/Clock.h"
#include "tests/support/CountingNew.h"
#include "tests/support/HangWatchdog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StillClock.h"
#include "tests/support/Threads.h"
#include "tools/FakeVideoConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using sim::FakeVideoConsole;
using testing_support::pumpFor;
using testing_support::pumpUntil;
using Bytes = FakeVideoConsole::Bytes;
using Status = Osc::Connection::Status;

// The fixture's console has this loopback address to itself; tests that start a console with other
// options use different ones, so their listeners cannot collide with this one.
constexpr const char* consoleAddress = "127.0.0.2";

// Threads of the system named as the link's reader.
int readerThreads()
{
    return testing_support::threadsNamed(Osc::TcpConnection::readerThreadName);
}

// Holds only when no link in the process still has a reader, so it is called after the test's
// single link has ended.
[[nodiscard]] bool readersEnd()
{
    return testing_support::threadsNamedReach(Osc::TcpConnection::readerThreadName, 0);
}

// What a connection reported; the Disconnected status of a Disconnect may
// come on any thread.
class Observed
{
public:
    // Each slot takes the lock before it adds to its list, because the tests read the lists from
    // their own thread while a status may arrive from another.
    explicit Observed(Osc::Connection& connection)
    {
        links.emplace_back(connection.onStatus.connect([this](Status status) {
            std::lock_guard<std::mutex> lock(mutex);
            statuses.push_back(status);
        }));
        links.emplace_back(connection.onMessage.connect([this](const juce::OSCMessage& message) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(message);
        }));
        links.emplace_back(connection.onBundle.connect([this](const juce::OSCBundle& bundle) {
            std::lock_guard<std::mutex> lock(mutex);
            bundles.push_back(bundle);
        }));
        links.emplace_back(connection.onRawData.connect([this](const juce::MemoryBlock& block) {
            std::lock_guard<std::mutex> lock(mutex);
            raw.push_back(block);
        }));
    }

    int count(Status status) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
    }
    std::size_t messageCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages.size();
    }
    // Returns a copy, so the caller can walk through the messages without holding the lock.
    // Waiting loops use messageCount instead, which copies nothing.
    std::vector<juce::OSCMessage> allMessages() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    std::vector<juce::OSCBundle> allBundles() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bundles;
    }
    std::size_t rawCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return raw.size();
    }
    std::vector<juce::MemoryBlock> allRaw() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return raw;
    }

private:
    mutable std::mutex mutex;
    std::vector<Status> statuses;
    std::vector<juce::OSCMessage> messages;
    std::vector<juce::OSCBundle> bundles;
    std::vector<juce::MemoryBlock> raw;
    // Declared last, so the slots are disconnected before the lists and the mutex they use are
    // destroyed.
    std::vector<sigslot::scoped_connection> links;
};

// One connection with what it reports, on a given clock.
struct Link
{
    explicit Link(Clock& clock = systemClock()) : connection(clock), seen(connection) {}

    // Connects to the fake and waits until both sides know.
    [[nodiscard]] bool open(FakeVideoConsole& fake, bool noKeepAlive = false)
    {
        // Read before connecting, since the console may accept before Connect returns; the wait
        // then looks for a higher number.
        const auto peers = fake.peersAccepted();
        return connection.Connect(fake.address(), noKeepAlive)
               && fake.waitFor([&] { return fake.peersAccepted() > peers; }, testing_support::boundedWaitMs(5000))
               && pumpUntil([&] { return seen.count(Status::Connected) > 0; });
    }

    Osc::TcpConnection connection;
    Observed seen;
};

// The half steps are exact in a float, so the tests may compare them with ==. For i = 3 the
// arguments are 3, "message 3" and 1.5.
FakeVideoConsole::Message sequenceMessage(int i)
{
    return { "/test/seq", { std::int32_t(i), std::string("message ") + std::to_string(i), float(i) * 0.5f } };
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class OscLink : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so a console that could not listen
    // is not mistaken for a broken link.
    void SetUp() override { ASSERT_TRUE(fake.listening()); }

    FakeVideoConsole fake { consoleAddress };
};

// --- framing both ways ---

enum class WriteForm
{
    wholeFrames,
    oneBytePerWrite
};

class OscLinkWriteForm : public OscLink, public ::testing::WithParamInterface<WriteForm>
{
};

// One thousand numbered messages go each way on a single connection, so a lost, doubled or swapped
// message shows at its index.
TEST_P(OscLinkWriteForm, ThousandMessagesEachWayArriveInOrder)
{
    Link link;
    ASSERT_TRUE(link.open(fake));

    std::vector<Bytes> chunks;
    for (int i = 0; i < 1000; ++i)
    {
        // For i = 0 the body is 12 + 8 + 4 + 12 + 4 = 40 bytes, from address, type tags, number,
        // text and float. With the 4-byte length this makes a frame of 44 bytes, or 44 separate
        // writes in the one-byte form.
        const auto frame = FakeVideoConsole::frame(FakeVideoConsole::encode(sequenceMessage(i)));
        if (GetParam() == WriteForm::wholeFrames)
            chunks.push_back(frame);
        else
            for (const auto byte : frame)
                chunks.push_back({ byte });
    }
    ASSERT_TRUE(fake.sendChunks(chunks, 0));
    // Waiting pumps the message queue, because received messages are delivered there and not on
    // the reader's thread.
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 1000; }, testing_support::boundedWaitMs(30000)));
    const auto received = link.seen.allMessages();
    for (int i = 0; i < 1000; ++i)
    {
        const auto& message = received[static_cast<std::size_t>(i)];
        ASSERT_EQ(message.getAddressPattern().toString(), "/test/seq");
        ASSERT_EQ(message.size(), 3);
        ASSERT_EQ(message[0].getInt32(), i);
        ASSERT_EQ(message[1].getString(), juce::String("message ") + juce::String(i));
        ASSERT_EQ(message[2].getFloat32(), float(i) * 0.5f);
    }

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(link.connection.Send(
            juce::OSCMessage("/test/seq", i, juce::String("message ") + juce::String(i), float(i) * 0.5f)));
    ASSERT_TRUE(fake.waitFor([&] { return fake.messageCount() == 1000; }, testing_support::boundedWaitMs(30000)));
    const auto decoded = fake.messages();
    for (int i = 0; i < 1000; ++i)
    {
        const auto& message = decoded[static_cast<std::size_t>(i)];
        ASSERT_EQ(message.address, "/test/seq");
        ASSERT_EQ(message.tags, "isf");
        // The fake keeps numbers as doubles, which hold these integers and half steps exactly.
        ASSERT_EQ(message.arguments[0].number, i);
        ASSERT_EQ(message.arguments[1].text, "message " + std::to_string(i));
        ASSERT_EQ(message.arguments[2].number, double(float(i) * 0.5f));
    }
    // A frame cut at the wrong place would most likely show up as raw data, so none may have
    // arrived.
    EXPECT_TRUE(link.seen.rawCount() == 0);
    EXPECT_TRUE(link.connection.IsConnected());
    EXPECT_EQ(link.seen.count(Status::Disconnected), 1); // Connect's own first step only
}

INSTANTIATE_TEST_SUITE_P(Forms, OscLinkWriteForm, ::testing::Values(WriteForm::wholeFrames, WriteForm::oneBytePerWrite),
                         [](const auto& info) {
                             return info.param == WriteForm::wholeFrames ? "WholeFrames" : "OneBytePerWrite";
                         });

// Checks that a bundle is one frame in each direction and that its elements keep their order.
TEST_F(OscLink, BundlesTravelBothWays)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    ASSERT_TRUE(fake.sendBundle({ { "/a", { std::int32_t(1) } }, { "/b", { std::string("two") } } }));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.allBundles().size() == 1; }));
    const auto bundle = link.seen.allBundles().front();
    ASSERT_EQ(bundle.size(), 2);
    EXPECT_EQ(bundle[0].getMessage().getAddressPattern().toString(), "/a");
    EXPECT_EQ(bundle[1].getMessage()[0].getString(), "two");

    juce::OSCBundle out;
    out.addElement(juce::OSCMessage("/c", 3));
    out.addElement(juce::OSCMessage("/d", juce::String("four")));
    ASSERT_TRUE(link.connection.Send(out));
    ASSERT_TRUE(fake.waitFor([&] { return fake.frameCount() == 1; }, testing_support::boundedWaitMs(5000)));
    const auto frame = fake.frames().front();
    // The frame itself must be marked as a bundle; two separate messages with the same content
    // would not do.
    EXPECT_TRUE(frame.isBundle);
    ASSERT_EQ(frame.messages.size(), 2u);
    EXPECT_EQ(frame.messages[0].address, "/c");
    EXPECT_EQ(frame.messages[1].arguments[0].text, "four");
}

// The length arrives in two writes 200 ms apart (or the body does).
class OscLinkSplit : public OscLink, public ::testing::WithParamInterface<std::size_t>
{
};

// Cuts after 1, 2 or 3 bytes fall inside the 4-byte length; a cut after 4 falls between the length
// and the body.
TEST_P(OscLinkSplit, LengthPrefixSplitAcrossWritesIsDecoded)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    const auto frame = FakeVideoConsole::frame(FakeVideoConsole::encode({ "/split", { std::int32_t(42) } }));
    const auto at = static_cast<std::ptrdiff_t>(GetParam());
    ASSERT_TRUE(
        fake.sendChunks({ Bytes(frame.begin(), frame.begin() + at), Bytes(frame.begin() + at, frame.end()) }, 200));
    // The first part alone must not produce anything, and the second must complete the same frame
    // and not start a new one.
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 1; }));
    EXPECT_EQ(link.seen.allMessages().front()[0].getInt32(), 42);
    EXPECT_TRUE(link.connection.IsConnected());
    // The one Disconnected comes from Connect, so the pause of 200 ms was not taken for the end of
    // the link.
    EXPECT_EQ(link.seen.count(Status::Disconnected), 1);
}

INSTANTIATE_TEST_SUITE_P(SplitAfter, OscLinkSplit, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Byte" + std::to_string(info.param); });

// --- lengths and bodies the link refuses ---

struct BodilessLength
{
    const char* name;
    std::uint32_t length;
};

class OscLinkBodiless : public OscLink, public ::testing::WithParamInterface<BodilessLength>
{
};

// A length of zero or less is passed over without closing the link.
TEST_P(OscLinkBodiless, LengthWithoutBodyIsSkipped)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    const auto prefix = FakeVideoConsole::lengthPrefix(GetParam().length);
    const auto after = FakeVideoConsole::frame(FakeVideoConsole::encode({ "/after", { std::int32_t(7) } }));
    // Three bare lengths stand directly before a real frame. If the link took a body for one of
    // them, it would swallow the start of the frame and "/after" would not be decoded.
    ASSERT_TRUE(fake.sendRaw(concat(concat(concat(prefix, prefix), prefix), after)));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 1; }));
    EXPECT_EQ(link.seen.allMessages().front().getAddressPattern().toString(), "/after");
    EXPECT_TRUE(link.seen.rawCount() == 0);
    EXPECT_TRUE(link.connection.IsConnected());
}

INSTANTIATE_TEST_SUITE_P(Lengths, OscLinkBodiless,
                         ::testing::Values(BodilessLength { "Zero", 0 }, BodilessLength { "MinusOne", 0xFFFFFFFFu },
                                           BodilessLength { "Int32Min", 0x80000000u }),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameters are the first length above the cap and the largest signed 32-bit number, so both
// the edge and the extreme are tried.
class OscLinkOversized : public OscLink, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(OscLinkOversized, LengthAboveTheCapClosesOnceWithoutAllocatingIt)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    // The counter covers other allocations of the program as well, so the difference is compared
    // below with a quarter of the cap and not with zero.
    const auto before = testing_support::allocatedBytes();
    // A few body bytes follow the length, so the link has something to read if it goes on past the
    // refused length.
    ASSERT_TRUE(fake.sendRaw(concat(FakeVideoConsole::lengthPrefix(GetParam()), Bytes(64, 'x'))));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.count(Status::Disconnected) == 2; }));
    const auto allocated = testing_support::allocatedBytes() - before;
    // Goes on pumping after the expected close, so that a second report of the same close would be
    // counted.
    pumpFor(300);
    EXPECT_EQ(link.seen.count(Status::Disconnected), 2); // Connect's first step, then the close
    EXPECT_LT(allocated, std::uint64_t(Osc::TcpConnection::maxPacketSize) / 4);
    EXPECT_FALSE(link.connection.IsConnected());
    EXPECT_EQ(link.seen.messageCount(), 0u);
    EXPECT_TRUE(link.seen.rawCount() == 0);
    EXPECT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
}

INSTANTIATE_TEST_SUITE_P(Lengths, OscLinkOversized,
                         ::testing::Values(std::uint32_t(Osc::TcpConnection::maxPacketSize) + 1, 0x7FFFFFFFu),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// The cap itself is allowed: this length must pass where one byte more closes the link.
TEST_F(OscLink, FrameOfExactlyTheCapIsTaken)
{
    // Only what the test checks of the 64 MiB is kept, to spare copies of it.
    Osc::TcpConnection connection;
    std::mutex mutex;
    std::vector<std::tuple<std::size_t, char, char>> taken;
    // Declared after the list and the mutex it captures by reference, so it is disconnected before
    // they end.
    sigslot::scoped_connection watch = connection.onRawData.connect([&](const juce::MemoryBlock& block) {
        std::lock_guard<std::mutex> lock(mutex);
        taken.emplace_back(block.getSize(), block[0], block[block.getSize() - 1]);
    });
    ASSERT_TRUE(connection.Connect(fake.address(), true));
    ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    Bytes body(static_cast<std::size_t>(Osc::TcpConnection::maxPacketSize), 0);
    // An OSC packet begins with '/' or '#', so this first byte sends the body to onRawData.
    // Together with the last byte it shows that neither end of the block was cut or shifted.
    body[0] = 'x';
    body.back() = 'z';
    ASSERT_TRUE(fake.sendFrame(body));
    ASSERT_TRUE(pumpUntil(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return !taken.empty();
        },
        60000));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken.front(), std::make_tuple(body.size(), 'x', 'z'));
    EXPECT_TRUE(connection.IsConnected());
}

// The parameter is the body itself, as a std::string that may contain zero bytes.
class OscLinkNotOsc : public OscLink, public ::testing::WithParamInterface<std::string>
{
};

// A body that does not decode costs the link nothing but that frame, since the length already says
// where the next one begins.
TEST_P(OscLinkNotOsc, PacketThatIsNotOscArrivesAsRawDataAndTheLinkStays)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    const Bytes body(GetParam().begin(), GetParam().end());
    ASSERT_TRUE(fake.sendFrame(body));
    // The next message shows that reading went on at the right byte after the bad body.
    ASSERT_TRUE(fake.sendMessage({ "/next", { std::int32_t(1) } }));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 1; }));
    const auto raw = link.seen.allRaw();
    ASSERT_EQ(raw.size(), 1u);
    // The raw block must hold the body as it was sent, without the 4-byte length.
    EXPECT_EQ(raw.front(), juce::MemoryBlock(body.data(), body.size()));
    EXPECT_EQ(link.seen.allMessages().front().getAddressPattern().toString(), "/next");
    EXPECT_TRUE(link.connection.IsConnected());
}

// The lengths are given because the third body contains zero bytes, which would end a C string
// early. The three differ in kind: no leading slash, a size that is no multiple of four, and a
// valid address with an unknown type tag.
INSTANTIATE_TEST_SUITE_P(Bodies, OscLinkNotOsc,
                         ::testing::Values(std::string("x/not/an/address", 16), std::string("xyz", 3),
                                           std::string("/a\0\0,q\0\0", 8)),
                         [](const auto& info) { return "Bytes" + std::to_string(info.index); });

// A frame that stops arriving: in its length, or halfway through its body.
class OscLinkStall : public OscLink, public ::testing::WithParamInterface<bool>
{
};

TEST_P(OscLinkStall, StalledFrameIsDroppedAndTheLinkClosesAfterTheBound)
{
    ManualClock clock;
    Link link(clock);
    // Keep-alive is off, so the stall bound is the one timer at work while the clock is moved.
    ASSERT_TRUE(link.open(fake, true));
    const auto body = FakeVideoConsole::encode({ "/stalled", { std::string(200, 's') } });
    const auto whole = FakeVideoConsole::frame(body);
    // The body is 12 + 4 + 204 = 220 bytes, so the cut inside it falls after 4 + 110 = 114 of 224
    // bytes. The other cut leaves half of the length itself.
    const auto cut = static_cast<std::ptrdiff_t>(GetParam() ? 4 + body.size() / 2 : 2);
    ASSERT_TRUE(fake.sendRaw(Bytes(whole.begin(), whole.begin() + cut)));

    // Real time alone never ends it: the bound is the clock's.
    pumpFor(400);
    EXPECT_TRUE(link.connection.IsConnected());
    std::int64_t advanced = 0;
    // The clock moves in small steps with a short pump after each, so the reader can notice the
    // bound soon after it is reached. The limit of ten times the bound ends the loop if the link
    // stays open.
    while (link.connection.IsConnected() && advanced < 10 * Osc::TcpConnection::stallTimeoutMs)
    {
        clock.advance(50);
        advanced += 50;
        pumpFor(20);
    }
    EXPECT_FALSE(link.connection.IsConnected());
    // The clock stood still until the loop began, so the steps add up to the whole time the frame
    // was stalled.
    EXPECT_GE(advanced, Osc::TcpConnection::stallTimeoutMs);
    ASSERT_TRUE(pumpUntil([&] { return link.seen.count(Status::Disconnected) == 2; }));

    // The rest arrives too late to be taken for anything.
    fake.sendRaw(Bytes(whole.begin() + cut, whole.end()));
    pumpFor(300);
    EXPECT_EQ(link.seen.count(Status::Disconnected), 2);
    EXPECT_EQ(link.seen.messageCount(), 0u);
    EXPECT_TRUE(link.seen.rawCount() == 0);
    EXPECT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
}

INSTANTIATE_TEST_SUITE_P(Where, OscLinkStall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InTheBody" : "InTheLength"; });

// --- the end of a link ---

struct PeerEnd
{
    const char* name;
    bool reset;
    int disconnectedAfterConnect;
};

class OscLinkPeerEnd : public OscLink, public ::testing::WithParamInterface<PeerEnd>
{
};

// The two ends differ on purpose in the expected count: a read error reports Disconnected twice,
// and code that listens for the status must expect that.
TEST_P(OscLinkPeerEnd, PeerEndingReportsDisconnectedOnceOrTwiceForAReadError)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    ASSERT_TRUE(GetParam().reset ? fake.resetPeer(testing_support::boundedWaitMs())
                                 : fake.closePeer(testing_support::boundedWaitMs()));
    const int expected = 1 + GetParam().disconnectedAfterConnect;
    ASSERT_TRUE(pumpUntil([&] { return link.seen.count(Status::Disconnected) == expected; }));
    // More pumping after the count is reached, so a surplus report would make the next check fail.
    pumpFor(300);
    EXPECT_EQ(link.seen.count(Status::Disconnected), expected);
    EXPECT_FALSE(link.connection.IsConnected());
    EXPECT_TRUE(readersEnd());
    // Once the peer has gone, a send is refused at once through its result.
    EXPECT_FALSE(link.connection.Send(juce::OSCMessage("/late")));
}

INSTANTIATE_TEST_SUITE_P(Ends, OscLinkPeerEnd,
                         ::testing::Values(PeerEnd { "OrderlyClose", false, 1 }, PeerEnd { "Reset", true, 2 }),
                         [](const auto& info) { return std::string(info.param.name); });

// --- keep-alive ---

TEST_F(OscLink, KeepAliveFollowsTheIdleTimeOnTheClock)
{
    ManualClock clock;
    Link link(clock);
    ASSERT_TRUE(link.open(fake));

    // Steps to one millisecond before the limit and pumps 350 ms of real time, in which no new
    // keep-alive may come. One more millisecond must then bring it. The count includes the earlier
    // ones, so calls must go up by one.
    const auto expectKeepAlivesAfter = [&](std::size_t count) {
        clock.advance(Osc::TcpConnection::keepAliveIdleMs - 1);
        pumpFor(350);
        EXPECT_EQ(fake.keepAlives(), count - 1);
        clock.advance(1);
        EXPECT_TRUE(pumpUntil([&] { return fake.keepAlives() == count; }, testing_support::boundedWaitMs(3000)));
    };
    expectKeepAlivesAfter(1);
    expectKeepAlivesAfter(2);

    // Anything received starts the silence again.
    ASSERT_TRUE(fake.sendMessage({ "/tick", {} }));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 1; }));
    expectKeepAlivesAfter(3);
    EXPECT_EQ(fake.frameCount(), 0u); // keep-alives are frames of length 0, nothing else
    EXPECT_TRUE(link.connection.IsConnected());
}

// Fifty steps of 100 ms move the clock by 5,000 ms, with a short pump after each so the reader
// sees the time pass.
TEST_F(OscLink, NoKeepAliveStaysSilent)
{
    ManualClock clock;
    Link link(clock);
    ASSERT_TRUE(link.open(fake, true));
    for (int elapsed = 0; elapsed < 5000; elapsed += 100)
    {
        clock.advance(100);
        pumpFor(10);
    }
    pumpFor(300);
    EXPECT_EQ(fake.keepAlives(), 0u);
    EXPECT_TRUE(link.connection.IsConnected());
}

TEST_F(OscLink, KeepAliveTimingOnTheSystemClock)
{
    Link link;
    // Taken before the connect, so the measured time to the first keep-alive cannot come out
    // shorter than the real silence.
    const auto connectedAt = systemClock().nowMs();
    ASSERT_TRUE(link.open(fake));
    ASSERT_TRUE(pumpUntil([&] { return fake.keepAlives() >= 2; }, testing_support::boundedWaitMs(4000)));
    // Never early; how late a loaded machine sends them says nothing (the
    // cadence is shown on the manual clock above).
    constexpr int idle = Osc::TcpConnection::keepAliveIdleMs;
    const auto times = fake.keepAliveTimes();
    EXPECT_GE(times[0] - connectedAt, idle);
    EXPECT_LE(times[0] - connectedAt, testing_support::boundedWaitMs(idle));
    // One poll slice is allowed off the second gap, because the two times are noted at the console
    // and the sender looks at its clock in slices.
    EXPECT_GE(times[1] - times[0], idle - Osc::TcpConnection::pollSliceMs);
    EXPECT_LE(times[1] - times[0], testing_support::boundedWaitMs(idle));
}

// --- connecting ---

TEST(OscLinkConnect, TimesOutAgainstAListenerThatNeverAccepts)
{
    FakeVideoConsole::Options options;
    // The console listens but does not accept, which leaves the connect pending; a closed port
    // would refuse it at once and not reach the deadline.
    options.neverAccepts = true;
    FakeVideoConsole full("127.0.0.4", options);
    ASSERT_TRUE(full.listening());
    Link link;
    const auto started = systemClock().nowMs();
    EXPECT_FALSE(link.connection.Connect(full.address(), false));
    const auto took = systemClock().nowMs() - started;
    // Not before the deadline; how late a loaded machine ends it says nothing
    // (DeadlineRunsOnTheClock shows the deadline ends it).
    EXPECT_GE(took, Osc::TcpConnection::connectTimeoutMs);
    EXPECT_LE(took, testing_support::boundedWaitMs(Osc::TcpConnection::connectTimeoutMs));
    EXPECT_TRUE(readersEnd());
    EXPECT_FALSE(link.connection.IsConnected());
    pumpFor(100);
    // The failed connect adds no second Disconnected, so its result is the sole report of the
    // failure.
    EXPECT_EQ(link.seen.count(Status::Disconnected), 1); // its first step
    EXPECT_EQ(link.seen.count(Status::Connected), 0);
}

// The clock is moved to the deadline only once the system clock is well past
// it: a connect that ended before the move went by the system clock.
TEST(OscLinkConnect, DeadlineRunsOnTheClock)
{
    FakeVideoConsole::Options options;
    options.neverAccepts = true;
    FakeVideoConsole full("127.0.0.4", options);
    ASSERT_TRUE(full.listening());
    ManualClock clock;
    Link link(clock);
    std::atomic<bool> moved { false };
    std::atomic<bool> returned { false };
    // Waits in real time until the system clock is past the deadline, then moves the link's clock
    // to one millisecond before it. The connect must still be pending 300 ms later; the last
    // millisecond ends it.
    std::thread stepper([&] {
        systemClock().sleepMs(Osc::TcpConnection::connectTimeoutMs + 1000);
        clock.advance(Osc::TcpConnection::connectTimeoutMs - 1);
        systemClock().sleepMs(300);
        EXPECT_FALSE(returned.load()) << "the connect ended before its deadline";
        // Set before the last step of the clock. The other way round, the connect could return and
        // read the flag before it was set.
        moved = true;
        clock.advance(1);
    });
    EXPECT_FALSE(link.connection.Connect(full.address(), false));
    // Read straight after Connect returns and before the join, since after the join the flag would
    // be set in either case.
    const bool endedAfterTheMove = moved.load();
    returned = true;
    stepper.join();
    EXPECT_TRUE(endedAfterTheMove) << "the connect ended on the system clock";
    // The two steps add up to exactly the timeout, so nothing else moved the clock.
    EXPECT_EQ(clock.nowMs(), Osc::TcpConnection::connectTimeoutMs);
    EXPECT_TRUE(readersEnd());
}

// A connect that waited for its deadline would wait for ever on a clock that
// stands still; the watchdog moves it on once a loaded machine's delay is out.
TEST(OscLinkConnect, FailsAtOnceWhereNothingListens)
{
    ManualClock clock;
    Link link(clock);
    testing_support::HangWatchdog watchdog([&] { clock.advance(Osc::TcpConnection::connectTimeoutMs); });
    // No console in these tests is given this address, so the system refuses the connection. The
    // empty address on the next call must fail as promptly.
    EXPECT_FALSE(link.connection.Connect("127.0.0.9", false));
    EXPECT_FALSE(link.connection.Connect("", false));
    // Disarmed before fired() is read, so the watchdog cannot go off between the check and the end
    // of the test.
    watchdog.disarm();
    EXPECT_FALSE(watchdog.fired()) << "a refused connect waited for its deadline";
    EXPECT_TRUE(readersEnd());
}

TEST(OscLinkConnect, DisconnectFromAnotherThreadEndsAPendingConnect)
{
    FakeVideoConsole::Options options;
    options.neverAccepts = true;
    FakeVideoConsole full("127.0.0.4", options);
    ASSERT_TRUE(full.listening());
    // Only the disconnect can end the connect while its clock stands still.
    testing_support::StillClock clock;
    Link link(clock);
    // The reads so far are noted because building the Link may already have used the clock; the
    // wait below counts from here.
    const int readsBefore = clock.reads;
    std::atomic<bool> ended { false };
    // Connect blocks, so it gets a thread of its own and the test's thread is free to disconnect.
    std::thread connecting([&] {
        EXPECT_FALSE(link.connection.Connect(full.address(), false));
        ended = true;
    });
    // It has read its deadline and waits on the socket.
    const bool pending = pumpUntil([&] { return clock.reads >= readsBefore + 2; });
    EXPECT_TRUE(pending);
    EXPECT_FALSE(ended.load());
    // If the disconnect does not end the connect, this moves the clock to the deadline so that the
    // join below can return, and the test fails with a message where it would otherwise hang.
    testing_support::HangWatchdog watchdog([&] { clock.manual.advance(Osc::TcpConnection::connectTimeoutMs); });
    link.connection.Disconnect(-1, false);
    connecting.join();
    watchdog.disarm();
    EXPECT_FALSE(watchdog.fired()) << "the connect went on to its deadline";
    EXPECT_TRUE(readersEnd());
}

// --- sending ---

TEST_F(OscLink, SendingDisabledPutsNothingOnTheWire)
{
    // Disabling refuses the send and leaves the link open: the same link sends again once enabled.
    Link link;
    ASSERT_TRUE(link.open(fake, true));
    link.connection.sendingEnabled = false;
    EXPECT_FALSE(link.connection.Send(juce::OSCMessage("/show/scene/1/name", juce::String("held"))));
    juce::OSCBundle bundle;
    bundle.addElement(juce::OSCMessage("/a", 1));
    EXPECT_FALSE(link.connection.Send(bundle));
    // Keep-alive is off for this link, so anything the console received could come only from the
    // refused sends.
    EXPECT_FALSE(fake.waitFor([&] { return fake.frameCount() > 0 || fake.keepAlives() > 0; }, 300));

    link.connection.sendingEnabled = true;
    EXPECT_TRUE(link.connection.Send(juce::OSCMessage("/show/scene/1/name", juce::String("sent"))));
    ASSERT_TRUE(fake.waitFor([&] { return fake.frameCount() == 1; }, testing_support::boundedWaitMs(5000)));
    // The single frame carries the second text, so the refused message was not stored for later.
    EXPECT_EQ(fake.messages().front().arguments[0].text, "sent");
}

// Covers both closed states, before the first connect and after a disconnect.
TEST_F(OscLink, SendOnAClosedLinkFails)
{
    Link link;
    EXPECT_FALSE(link.connection.Send(juce::OSCMessage("/nowhere")));
    ASSERT_TRUE(link.open(fake));
    link.connection.Disconnect(-1, false);
    EXPECT_FALSE(link.connection.Send(juce::OSCMessage("/nowhere")));
    EXPECT_FALSE(fake.waitFor([&] { return fake.frameCount() > 0; }, 200));
}

// A 4 MiB frame to a console that stops reading: it leaves whole once the
// console reads again within the bound, else the link is closed and the
// console never sees it as a frame.
class OscLinkBlockedSend : public ::testing::TestWithParam<bool>
{
};

// The two parameter values share the blocked start and part after the send returns: true expects a
// whole frame, false a closed link.
TEST_P(OscLinkBlockedSend, LargeFrameLeavesWholeOrTheLinkCloses)
{
    const bool resumes = GetParam();
    FakeVideoConsole::Options options;
    // A small receive buffer, set against a frame of 4 MiB, keeps the system from taking in the
    // whole frame while the console does not read, so the send really has to wait.
    options.receiveBufferBytes = 4096;
    FakeVideoConsole fake("127.0.0.5", options);
    ASSERT_TRUE(fake.listening());
    // Read again, the frame leaves whole however late the console's reading
    // comes on a loaded machine: the link's clock stands still, so its stall
    // bound never runs out.
    ManualClock standing;
    Link link(resumes ? static_cast<Clock&>(standing) : systemClock());
    ASSERT_TRUE(link.open(fake, true));

    fake.setReading(false);
    juce::MemoryBlock blob(4 * 1024 * 1024);
    for (std::size_t i = 0; i < blob.getSize(); ++i)
        blob[i] = static_cast<char>(i * 7);
    std::thread resumer;
    if (resumes)
        resumer = std::thread([&] {
            systemClock().sleepMs(300);
            fake.setReading(true);
        });
    const auto started = systemClock().nowMs();
    // Runs on another thread so the test can limit its wait. The future of std::async waits for
    // its task when destroyed, so the send must be ended before the test returns.
    auto sending = std::async(std::launch::async, [&] { return link.connection.Send(juce::OSCMessage("/big", blob)); });
    // On the system clock the send ends within its stall bound of that clock
    // once nothing moves; more is a loaded machine's delay.
    const bool ended = sending.wait_for(std::chrono::milliseconds(
                           testing_support::boundedWaitMs(Osc::TcpConnection::stallTimeoutMs)))
                       == std::future_status::ready;
    if (!ended)
        link.connection.Disconnect(-1, false); // ends the send, which the test would wait for
    // Joined before the assertion below, which may leave the test; destroying a std::thread that
    // is still joinable ends the program.
    if (resumer.joinable())
        resumer.join();
    ASSERT_TRUE(ended);
    const bool sent = sending.get();
    const auto took = systemClock().nowMs() - started;

    if (resumes)
    {
        EXPECT_TRUE(sent);
        ASSERT_TRUE(fake.waitFor([&] { return fake.frameCount() == 1; }, testing_support::boundedWaitMs(10000)));
        const auto frame = fake.frames().front();
        ASSERT_EQ(frame.messages.size(), 1u);
        // The size is compared first, so memcmp does not read past the shorter block.
        const auto& received = frame.messages.front().arguments.at(0).blob;
        EXPECT_TRUE(received.size() == blob.getSize()
                    && std::memcmp(received.data(), blob.getData(), received.size()) == 0);
        EXPECT_TRUE(link.connection.IsConnected());
        return;
    }
    EXPECT_FALSE(sent);
    EXPECT_GE(took, Osc::TcpConnection::stallTimeoutMs) << "a frame is given its bound from its last progress";
    EXPECT_FALSE(link.connection.IsConnected());
    ASSERT_TRUE(pumpUntil([&] { return link.seen.count(Status::Disconnected) == 2; }));
    // The console must read again to reach the end of the stream behind the bytes that had already
    // arrived.
    fake.setReading(true);
    ASSERT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    // The part that got through counts as an unfinished frame, not as a received one.
    EXPECT_EQ(fake.frameCount(), 0u);
    EXPECT_EQ(fake.peersEndedMidFrame(), 1u);
    pumpFor(200);
    EXPECT_EQ(link.seen.count(Status::Disconnected), 2); // Connect's first step, then the close
}

INSTANTIATE_TEST_SUITE_P(Console, OscLinkBlockedSend, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadsAgain" : "NeverReadsAgain"; });

// --- closing from any thread ---

TEST_F(OscLink, EventsQueuedAtDisconnectAreNeverDelivered)
{
    Link link;
    ASSERT_TRUE(link.connection.Connect(fake.address(), true));
    ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(fake.sendMessage(sequenceMessage(i)));
    systemClock().sleepMs(300); // the reader queues them; nothing delivers them yet
    // From here the 50 messages and the Connected status are stale, and the pumping that follows
    // must not bring them out.
    link.connection.Disconnect(-1, false);
    pumpFor(300);
    EXPECT_EQ(link.seen.count(Status::Connected), 0);
    EXPECT_EQ(link.seen.messageCount(), 0u);
}

// Traffic runs in both directions on two threads while a third closes the link, so Disconnect
// meets a busy reader and a busy sender.
TEST_F(OscLink, DisconnectFromAnotherThreadWhileMessagesFlow)
{
    Link link;
    ASSERT_TRUE(link.open(fake));
    std::atomic<bool> stop { false };
    // Ends when a send fails, when stop is set or after 100,000 messages, so the join below cannot
    // wait for ever on a link that stays open.
    std::thread console([&] {
        for (int i = 0; !stop && i < 100000; ++i)
            if (!fake.sendMessage(sequenceMessage(i)))
                break;
    });
    std::thread program([&] {
        for (int i = 0; !stop && i < 100000; ++i)
            if (!link.connection.Send(juce::OSCMessage("/from/program", i)))
                break;
    });
    pumpFor(100);
    std::thread closer([&] { link.connection.Disconnect(-1, true); });
    // The closer is joined before stop is set, so the link is closed while both senders are still
    // at work.
    closer.join();
    stop = true;
    console.join();
    program.join();

    EXPECT_FALSE(link.connection.IsConnected());
    EXPECT_TRUE(readersEnd());
    // Counted after the disconnect has returned; pumping must not raise it, although messages may
    // still have been queued.
    const auto delivered = link.seen.messageCount();
    pumpFor(200);
    EXPECT_EQ(link.seen.messageCount(), delivered);
    EXPECT_EQ(link.seen.count(Status::Disconnected), 2); // Connect's first step, then the Disconnect
}

// The destructor has to stop and join the reader by itself, with no Disconnect before it and
// messages still arriving.
TEST_F(OscLink, DestructionJoinsARunningReader)
{
    auto link = std::make_unique<Link>();
    ASSERT_TRUE(link->open(fake));
    std::atomic<bool> stop { false };
    std::thread console([&] {
        for (int i = 0; !stop && i < 100000; ++i)
            if (!fake.sendMessage(sequenceMessage(i)))
                break;
    });
    pumpFor(100);
    // Makes sure there is a reader to join, so the later check for none has a meaning.
    ASSERT_EQ(readerThreads(), 1);
    const auto started = systemClock().nowMs();
    link.reset();
    // Short of half a second although the console still sends, so the end does not wait for the
    // traffic to stop.
    EXPECT_LT(systemClock().nowMs() - started, 500);
    EXPECT_TRUE(readersEnd());
    stop = true;
    console.join();
    pumpFor(200); // deliveries posted before the end must not reach the destroyed link
}

// The remainders by two and three give six combinations of keep-alive and way of closing, which
// repeat through the cycles. A thread or socket left behind in each cycle would add up.
TEST_F(OscLink, ThousandConnectDisconnectCycles)
{
    Link link;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(link.connection.Connect(fake.address(), i % 2 == 0)) << "cycle " << i;
        if (i % 3 == 0)
        {
            std::thread closer([&] { link.connection.Disconnect(-1, false); });
            closer.join();
        }
        else
            link.connection.Disconnect(-1, i % 3 == 1);
        // Clears what has been posted every hundred cycles, so the queue does not grow over the
        // whole run. The link is closed at this point, so no Connected may come out.
        if (i % 100 == 0)
        {
            ASSERT_TRUE(testing_support::pumpPosted()) << "what the connection's changes posted";
        }
    }
    EXPECT_FALSE(link.connection.IsConnected());
    EXPECT_TRUE(readersEnd());
    // The console may accept the last connections after the loop has ended, so the test waits for
    // the full count and for the last peer to leave.
    EXPECT_TRUE(fake.waitFor([&] { return fake.peersAccepted() == 1000 && !fake.hasPeer(); },
                             testing_support::boundedWaitMs(20000)));
    pumpFor(100);
    EXPECT_EQ(link.seen.count(Status::Connected), 0); // each was queued, then dropped by its Disconnect
}

// --- the line logger ---

class LineSink final : public Osc::Logger::Sink
{
public:
    explicit LineSink(std::shared_ptr<std::vector<juce::String>> into) : lines(std::move(into)) {}
    void WriteLine(const juce::String& line) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines->push_back(line);
    }

private:
    std::mutex mutex;
    std::shared_ptr<std::vector<juce::String>> lines;
};

// Emits its own signals, as the link's reader would have them emitted.
class QuietConnection final : public Osc::Connection
{
public:
    using Osc::Connection::Connection;
    bool Send(const juce::OSCMessage&) override { return false; }
    bool Send(const juce::OSCBundle&) override { return false; }
};

class OscLogger : public ::testing::Test
{
protected:
    // Times of day in the tests are UTC.
    static void SetUpTestSuite()
    {
        // Copied into a string at once, because the pointer from getenv may no longer hold after
        // setenv.
        if (const char* tz = std::getenv("TZ"))
            savedTz = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    static void TearDownTestSuite()
    {
        // An unset TZ is not the same as an empty one, so a missing value is restored by removing
        // the variable. tzset then makes the C library read it again.
        if (savedTz)
            ::setenv("TZ", savedTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    void SetUp() override
    {
        clock.setWallMs(1'700'000'000'123); // 2023-11-14 22:13:20.123 UTC
        logger.sink = std::make_unique<LineSink>(lines);
    }

    // The line without its time of day.
    juce::String lastText() const
    {
        return lines->empty() ? juce::String() : lines->back().fromFirstOccurrenceOf(": ", false, false);
    }

    static inline std::optional<std::string> savedTz;
    ManualClock clock;
    // Declared after the clock it is given, so the clock exists first and outlives it.
    Osc::Logger logger { clock };
    std::shared_ptr<std::vector<juce::String>> lines = std::make_shared<std::vector<juce::String>>();
};

// Hours 0 and 12 both show as 12, told apart by am and pm. Milliseconds are written without
// leading zeros, so 8 ms gives ".8", while minutes and seconds keep two digits.
TEST_F(OscLogger, LineBeginsWithTheTimeOfDayOnATwelveHourClock)
{
    struct Case
    {
        std::int64_t wallMs;
        const char* line;
    };
    // The cases are the evening, just after midnight, noon and the last second before ten in the
    // morning, where a wrong hour or am/pm would show.
    const Case cases[] = {
        { 1'700'000'000'123, "10:13:20pm.123: text" }, // 22:13:20.123
        { 1'699'920'307'008, "12:05:07am.8: text" },   // 00:05:07.008
        { 1'699'963'200'000, "12:00:00pm.0: text" },   // noon
        { 1'699'955'999'999, "9:59:59am.999: text" },  // 09:59:59.999
    };
    for (const auto& c : cases)
    {
        clock.setWallMs(c.wallMs);
        logger.Log("text");
        EXPECT_EQ(lines->back(), c.line);
    }
}

TEST_F(OscLogger, MessageLineShowsEachArgument)
{
    // Contains a letter of two UTF-8 bytes, so the blob case shows that the bytes are decoded as
    // text. The size passed below leaves out the closing zero.
    const char utf8[] = "h\xc3\xa9llo";
    struct Case
    {
        juce::OSCMessage message;
        bool sending;
        const char* text;
    };
    // The colour argument has no text of its own, yet keeps its place: "/c 1  2" has two spaces,
    // one from each side of the empty text.
    const Case cases[] = {
        { juce::OSCMessage("/show/scene/1/name", juce::String("Interview")), true,
          "[Send] /show/scene/1/name Interview" },
        { juce::OSCMessage("/x", -7, 2.5f, juce::String("a b")), false, "[Receive] /x -7 2.5 a b" },
        { juce::OSCMessage("/b", juce::MemoryBlock(utf8, sizeof(utf8) - 1)), false, "[Receive] /b h\xc3\xa9llo" },
        { juce::OSCMessage("/c", 1, juce::OSCColour::fromInt32(0xFF112233), 2), false, "[Receive] /c 1  2" },
        { juce::OSCMessage("/device/refresh"), true, "[Send] /device/refresh" },
    };
    for (const auto& c : cases)
    {
        logger.LogMessage(c.message, c.sending);
        // The expected text is marked as UTF-8, since a plain char pointer is meant for ASCII in a
        // juce::String.
        EXPECT_EQ(lastText(), juce::CharPointer_UTF8(c.text));
    }
    EXPECT_EQ(lines->size(), std::size(cases));
}

// The match is on the beginning of the address and not on whole parts: "/metersX" is dropped as
// well, while "/device/meters" is logged because the word comes later.
TEST_F(OscLogger, ChattyFamiliesWriteNoLine)
{
    const char* skipped[] = { "/meters/values", "/meters/masks",      "/meters",
                              "/metersX",       "/diskStatus/1/free", "/inputPresent/2" };
    for (const auto* address : skipped)
    {
        // Both directions are tried, as the filter does not depend on who sent the message.
        logger.LogMessage(juce::OSCMessage(address, 1), false);
        logger.LogMessage(juce::OSCMessage(address, 1), true);
    }
    EXPECT_TRUE(lines->empty());
    logger.LogMessage(juce::OSCMessage("/show/scene", 1), false);
    logger.LogMessage(juce::OSCMessage("/device/meters", 1), false);
    EXPECT_EQ(lines->size(), 2u);
}

TEST_F(OscLogger, SecretsShowAsStars)
{
    struct Case
    {
        juce::OSCMessage message;
        const char* text;
        const char* secret;
    };
    // Which arguments are hidden depends on the address: for "/wifiAPs/connect" just the second,
    // so the network name and a third argument stay visible; for the key addresses all that are
    // given, blobs included.
    const Case cases[] = {
        { juce::OSCMessage("/wifiAPs/connect", juce::String("HomeNet"), juce::String("hunter2")),
          "[Send] /wifiAPs/connect HomeNet ***", "hunter2" },
        { juce::OSCMessage("/wifiAPs/connect", juce::String("HomeNet"), juce::String("hunter2"), 3),
          "[Send] /wifiAPs/connect HomeNet *** 3", "hunter2" },
        { juce::OSCMessage("/show/stream/2/stream_key", juce::String("live_abc")),
          "[Send] /show/stream/2/stream_key ***", "live_abc" },
        { juce::OSCMessage("/show/stream/12/stream_key", juce::String("live_a"), juce::String("live_b")),
          "[Send] /show/stream/12/stream_key *** ***", "live_" },
        { juce::OSCMessage("/device/ndi/bridgeEncryptionKey", juce::String("k3y")),
          "[Send] /device/ndi/bridgeEncryptionKey ***", "k3y" },
        { juce::OSCMessage("/bridgeEncryptionKey", juce::MemoryBlock("k3y", 3)), "[Send] /bridgeEncryptionKey ***",
          "k3y" },
    };
    for (const auto& c : cases)
    {
        logger.LogMessage(c.message, true);
        EXPECT_EQ(lastText(), c.text);
        // Looks through the whole line, time of day included, so the secret cannot hide in a part
        // that lastText leaves out. For the two keys the shared beginning "live_" covers both.
        EXPECT_FALSE(lines->back().contains(c.secret));
    }
    // Neighbours of the secrets are shown.
    logger.LogMessage(juce::OSCMessage("/show/stream/2/name", juce::String("Main")), true);
    EXPECT_EQ(lastText(), "[Send] /show/stream/2/name Main");
    logger.LogMessage(juce::OSCMessage("/wifiAPs/forget", juce::String("HomeNet"), juce::String("x")), true);
    EXPECT_EQ(lastText(), "[Send] /wifiAPs/forget HomeNet x");
}

// The bundle's content is not passed to the logger at all, just the direction.
TEST_F(OscLogger, BundleLineNamesNoElements)
{
    logger.LogBundle(true);
    EXPECT_EQ(lastText(), "[Send] [OSC Bundle]");
    logger.LogBundle(false);
    EXPECT_EQ(lastText(), "[Receive] [OSC Bundle]");
}

TEST_F(OscLogger, BlobThatIsNotUtf8IsLoggedWithoutReadingPastIt)
{
    // The first byte of the cut sequence announces three, and the block ends after two. A decoder
    // that trusted it would read one byte past the block, which has no closing zero.
    const char cut[] = { 'o', 'k', '\xe2', '\x82' }; // a three-byte sequence cut short at the end
    logger.LogMessage(juce::OSCMessage("/b", juce::MemoryBlock(cut, sizeof(cut))), false);
    ASSERT_EQ(lines->size(), 1u);
    // Checks the readable beginning and leaves open what the cut sequence turns into.
    EXPECT_TRUE(lastText().startsWith("[Receive] /b ok"));
}

// Each subscriber notes how many lines exist when it is called. If the logging ran after it, the
// list would be 0, 1, 2, 3 and not 1, 2, 3, 4.
TEST_F(OscLogger, LoggingReactionsRunBeforeOtherSubscribers)
{
    QuietConnection connection(clock);
    connection.sink = std::make_unique<LineSink>(lines);
    std::vector<std::size_t> linesWhenCalled;
    std::vector<sigslot::scoped_connection> links;
    // The links are declared after the connection, so these slots are disconnected before it ends.
    links.emplace_back(connection.onMessage.connect([&](const auto&) { linesWhenCalled.push_back(lines->size()); }));
    links.emplace_back(connection.onBundle.connect([&](const auto&) { linesWhenCalled.push_back(lines->size()); }));
    links.emplace_back(connection.onRawData.connect([&](const auto&) { linesWhenCalled.push_back(lines->size()); }));
    links.emplace_back(connection.onError.connect([&](const auto&) { linesWhenCalled.push_back(lines->size()); }));

    connection.onMessage(juce::OSCMessage("/show/scene/1/name", juce::String("A")));
    EXPECT_EQ(lastText(), "[Receive] /show/scene/1/name A");
    connection.onBundle(juce::OSCBundle());
    EXPECT_EQ(lastText(), "[Receive] [OSC Bundle]");
    // Raw data is what the link could not decode, so the line says that the format was wrong and
    // leaves the bytes out.
    connection.onRawData(juce::MemoryBlock("xyz", 3));
    EXPECT_EQ(lastText(), "[Receive] FORMAT ERROR!");
    connection.onError(juce::String("boom"));
    EXPECT_EQ(lastText(), "[Receive] INTERNAL ERROR! boom");
    connection.onStatus(Status::Connected);
    EXPECT_EQ(lines->size(), 4u); // the status has no reaction
    EXPECT_EQ(linesWhenCalled, (std::vector<std::size_t> { 1, 2, 3, 4 }));
}

// A failed send is still logged when the link is closed, so a line with "[Send]" does not prove
// that anything went out. With sending disabled the refusal comes before the log.
TEST_F(OscLogger, SendLogsOnAClosedLinkButNotWhileSendingIsDisabled)
{
    Osc::TcpConnection connection(clock);
    connection.sink = std::make_unique<LineSink>(lines);
    EXPECT_FALSE(connection.Send(juce::OSCMessage("/a", 1)));
    EXPECT_EQ(lastText(), "[Send] /a 1");
    EXPECT_FALSE(connection.Send(juce::OSCBundle()));
    EXPECT_EQ(lastText(), "[Send] [OSC Bundle]");
    connection.sendingEnabled = false;
    EXPECT_FALSE(connection.Send(juce::OSCMessage("/a", 2)));
    EXPECT_FALSE(connection.Send(juce::OSCBundle()));
    EXPECT_EQ(lines->size(), 2u);
}

TEST_F(OscLink, ReceivedMessagesAreLoggedThroughTheSink)
{
    Link link;
    auto lines = std::make_shared<std::vector<juce::String>>();
    // Set before the connect, so the sink is in place when the first message arrives.
    link.connection.sink = std::make_unique<LineSink>(lines);
    ASSERT_TRUE(link.open(fake, true));
    ASSERT_TRUE(fake.sendMessage({ "/meters/values", { FakeVideoConsole::Blob { Bytes(16, 1) } } }));
    ASSERT_TRUE(fake.sendMessage({ "/show/scene/1/name", { std::string("Live") } }));
    ASSERT_TRUE(pumpUntil([&] { return link.seen.messageCount() == 2; }));
    // Two messages reached the subscribers but one line was written: the meters are left out of
    // the log and still delivered.
    ASSERT_EQ(lines->size(), 1u);
    // This link runs on the system clock, so the time at the front of the line is not known and
    // the end alone is compared.
    EXPECT_TRUE(lines->front().endsWith(": [Receive] /show/scene/1/name Live"));
}

} // namespace
