// The fake video console's OSC port against a plain socket and oscpack: what
// it decodes and counts, the bytes it sends, its faults and the peers it
// takes at once.
#include "tools/FakeVideoConsole.h"

#include "common/Clock.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using sim::FakeVideoConsole;
using Bytes = FakeVideoConsole::Bytes;

constexpr const char* fakeConsoleAddress = "127.0.0.6";

// A plain TCP client of the fake, non-blocking, every wait bounded.
class Client
{
public:
    // Only starts the connection and reports nothing: a failure shows later, when connected()
    // returns false.
    explicit Client(const std::string& address, int port = FakeVideoConsole::defaultOscPort)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
        // A non-blocking connect normally returns EINPROGRESS while the handshake runs. After any
        // other error the descriptor is closed and set to -1.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0 && errno != EINPROGRESS)
            ::close(std::exchange(fd, -1));
    }
    ~Client()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // The handshake completed within timeoutMs.
    [[nodiscard]] bool connected(int timeoutMs) const
    {
        // A connect that failed makes the socket ready as well, so poll alone proves nothing;
        // SO_ERROR below tells success from refusal.
        pollfd wait { fd, POLLOUT, 0 };
        if (fd < 0 || ::poll(&wait, 1, timeoutMs) != 1)
            return false;
        int error = 0;
        socklen_t length = sizeof(error);
        return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }

    bool send(const Bytes& bytes) const
    {
        // A non-blocking send may take only part of the bytes, so offset marks where the next
        // attempt goes on. The 5000 ms limit holds for each wait and not for the whole send.
        std::size_t offset = 0;
        while (offset < bytes.size())
        {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; the SIGPIPE
            // sent otherwise would end the whole test process.
            const auto n = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
            if (n > 0)
                offset += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EAGAIN)
            {
                pollfd wait { fd, POLLOUT, 0 };
                if (::poll(&wait, 1, 5000) != 1)
                    return false;
            }
            else
                return false;
        }
        return true;
    }

    // Bytes written until the kernel takes no more (the peer does not read).
    std::size_t fill() const
    {
        // At most 4096 chunks of 65536 bytes, 256 MiB, are written, so the loop ends even if the
        // peer keeps reading.
        const Bytes chunk(65536, 0x55);
        std::size_t total = 0;
        for (int i = 0; i < 4096; ++i)
        {
            const auto n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            total += static_cast<std::size_t>(n);
        }
        return total;
    }

    // Exactly size bytes, or nullopt when they do not come within timeoutMs.
    std::optional<Bytes> read(std::size_t size, int timeoutMs) const
    {
        // The limit applies to each wait, so a slow stream may take longer in total. On a timeout
        // or an early end the bytes already taken are lost to the caller; bytes beyond size stay
        // in the socket for the next read.
        Bytes bytes(size);
        std::size_t offset = 0;
        while (offset < size)
        {
            const auto n = ::recv(fd, bytes.data() + offset, size - offset, 0);
            if (n > 0)
            {
                offset += static_cast<std::size_t>(n);
                continue;
            }
            // An end of stream returns 0 without setting errno, so it is tested before errno is
            // looked at.
            if (n == 0 || errno != EAGAIN)
                return std::nullopt;
            pollfd wait { fd, POLLIN, 0 };
            if (::poll(&wait, 1, timeoutMs) != 1)
                return std::nullopt;
        }
        return bytes;
    }

    // What the next read ends with: 0 for an orderly end, else its errno;
    // nullopt while nothing happens within timeoutMs.
    std::optional<int> endOfStream(int timeoutMs) const
    {
        // Readiness comes with data, with an end and with an error alike; the one-byte read tells
        // them apart. If data was waiting, that byte is consumed and the result is nullopt, as
        // after a timeout.
        pollfd wait { fd, POLLIN, 0 };
        if (::poll(&wait, 1, timeoutMs) != 1)
            return std::nullopt;
        std::uint8_t byte;
        const auto n = ::recv(fd, &byte, 1, 0);
        if (n == 0)
            return 0;
        return n < 0 ? std::optional<int>(errno) : std::nullopt;
    }

    // Leaves -1 behind, so the destructor does not close a descriptor number that may since belong
    // to something else.
    void close() { ::close(std::exchange(fd, -1)); }

private:
    int fd = -1;
};

Bytes oscpackPacket(const std::function<void(osc::OutboundPacketStream&)>& write)
{
    // oscpack writes into this fixed buffer and throws when a packet does not fit. The result is a
    // copy, because the stream only points into the buffer, and it has no length prefix; frame()
    // adds that.
    std::vector<char> buffer(4096);
    osc::OutboundPacketStream stream(buffer.data(), buffer.size());
    write(stream);
    return Bytes(stream.Data(), stream.Data() + stream.Size());
}

class FakeVideoConsoleTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a port
    // that could not be opened.
    void SetUp() override { ASSERT_TRUE(fake.listening()); }

    // A client the fake has taken as its peer.
    std::unique_ptr<Client> attach()
    {
        // Read before connecting, so that the rise belongs to this client. A completed handshake
        // is not enough, since the kernel does that before the fake accepts. EXPECT is used
        // because ASSERT cannot return from a function with a result.
        const auto before = fake.peersAccepted();
        auto client = std::make_unique<Client>(fakeConsoleAddress);
        EXPECT_TRUE(client->connected(testing_support::boundedWaitMs(2000)));
        EXPECT_TRUE(fake.waitFor([&] { return fake.peersAccepted() > before; }, testing_support::boundedWaitMs(2000)));
        return client;
    }

    // GoogleTest builds a new fixture for each test, so the fake's counts start afresh and tests
    // can compare them with exact numbers.
    FakeVideoConsole fake { fakeConsoleAddress };
};

TEST_F(FakeVideoConsoleTest, DecodesEveryTagOscpackWrites)
{
    auto client = attach();
    const char blob[] = { 1, 2, 3 };
    const auto message = oscpackPacket([&](osc::OutboundPacketStream& p) {
        p << osc::BeginMessage("/all") << osc::int32(-5) << osc::int64(1) << 2.5f << 0.125 << "text"
          << osc::Symbol("sym") << 'c' << osc::RgbaColor(0xFF112233) << osc::MidiMessage(0x00904060) << osc::TimeTag(7)
          << true << false << osc::OscNil << osc::Infinitum << osc::Blob(blob, 3) << osc::EndMessage;
    });
    ASSERT_TRUE(client->send(FakeVideoConsole::frame(message)));
    ASSERT_TRUE(fake.waitFor([&] { return fake.messageCount() == 1; }, testing_support::boundedWaitMs(2000)));

    const auto decoded = fake.messages().front();
    EXPECT_EQ(decoded.address, "/all");
    EXPECT_EQ(decoded.tags, "ihfdsScrmtTFNIb");
    EXPECT_EQ(decoded.bundleDepth, 0);
    struct Expected
    {
        std::string text;
        double number;
    };
    // Texts and valueless tags are expected with the number 0, true with 1, and the blob with 3,
    // which is its length in bytes.
    const Expected expected[] = { { "-5", -5 },
                                  { "1", 1 },
                                  { "2.5", 2.5 },
                                  { "0.125", 0.125 },
                                  { "text", 0 },
                                  { "sym", 0 },
                                  { "c", 'c' },
                                  { "0xff112233", 0xFF112233u },
                                  { "0x00904060", 0x00904060 },
                                  { "7", 7 },
                                  { "true", 1 },
                                  { "false", 0 },
                                  { "nil", 0 },
                                  { "infinitum", 0 },
                                  { "\x01\x02\x03", 3 } };
    ASSERT_EQ(decoded.arguments.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(decoded.arguments[i].text, expected[i].text) << "argument " << i;
        // Exact comparison works because 2.5 and 0.125 have exact binary forms.
        EXPECT_EQ(decoded.arguments[i].number, expected[i].number) << "argument " << i;
    }
    // OSC pads a blob to a multiple of four bytes, so this also shows that the one padding byte is
    // not taken for content.
    EXPECT_EQ(decoded.arguments.back().blob, (Bytes { 1, 2, 3 }));
}

TEST_F(FakeVideoConsoleTest, FlattensNestedBundlesWithTheirDepth)
{
    auto client = attach();
    // One frame holds both messages. Depth counts the bundles around a message: 1 for /outer, 2
    // for /inner, and 0 for the bare message in the test above.
    const auto bundle = oscpackPacket([](osc::OutboundPacketStream& p) {
        p << osc::BeginBundle(5) << osc::BeginMessage("/outer") << osc::EndMessage << osc::BeginBundle(6)
          << osc::BeginMessage("/inner") << osc::int32(1) << osc::EndMessage << osc::EndBundle << osc::EndBundle;
    });
    ASSERT_TRUE(client->send(FakeVideoConsole::frame(bundle)));
    ASSERT_TRUE(fake.waitFor([&] { return fake.frameCount() == 1; }, testing_support::boundedWaitMs(2000)));
    const auto frame = fake.frames().front();
    EXPECT_TRUE(frame.isBundle);
    EXPECT_TRUE(frame.error.empty());
    ASSERT_EQ(frame.messages.size(), 2u);
    EXPECT_EQ(frame.messages[0].address, "/outer");
    EXPECT_EQ(frame.messages[0].bundleDepth, 1);
    EXPECT_EQ(frame.messages[1].address, "/inner");
    EXPECT_EQ(frame.messages[1].bundleDepth, 2);
}

TEST_F(FakeVideoConsoleTest, CountsKeepAlivesAndKeepsFramesOscpackRefuses)
{
    ManualClock clock(500);
    FakeVideoConsole::Options options;
    // The fake gets a pointer, so the clock is declared first and thereby outlives it.
    options.clock = &clock;
    FakeVideoConsole timed("127.0.0.7", options);
    Client client("127.0.0.7");
    ASSERT_TRUE(client.connected(testing_support::boundedWaitMs(2000)));
    ASSERT_TRUE(client.send(FakeVideoConsole::lengthPrefix(0)));
    // The first keep-alive has to be recorded before the clock moves, or it could be stamped 1600
    // instead of 500.
    ASSERT_TRUE(timed.waitFor([&] { return timed.keepAlives() == 1; }, testing_support::boundedWaitMs(2000)));
    clock.advance(1100);
    const Bytes notOsc { 'x', 'y', 'z' }; // not a multiple of four
    ASSERT_TRUE(client.send(FakeVideoConsole::lengthPrefix(0)));
    ASSERT_TRUE(client.send(FakeVideoConsole::frame(notOsc)));
    // TCP keeps the order, so once the frame is counted, the keep-alive sent before it has been
    // handled too.
    ASSERT_TRUE(timed.waitFor([&] { return timed.frameCount() == 1; }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(timed.keepAliveTimes(), (std::vector<std::int64_t> { 500, 1600 }));
    const auto frame = timed.frames().front();
    EXPECT_EQ(frame.body, notOsc);
    EXPECT_FALSE(frame.error.empty());
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_EQ(timed.messageCount(), 0u);
    // A body that cannot be decoded is kept with its error and the connection goes on, unlike the
    // length in the next test.
    EXPECT_TRUE(timed.hasPeer());
}

TEST_F(FakeVideoConsoleTest, LengthItCannotFollowDropsThePeer)
{
    auto client = attach();
    ASSERT_TRUE(client->send(FakeVideoConsole::lengthPrefix(0xFFFFFFFBu))); // -5
    EXPECT_EQ(client->endOfStream(testing_support::boundedWaitMs(2000)), 0);
    EXPECT_EQ(fake.badLengths(), (std::vector<std::int32_t> { -5 }));
    // Waited for, since the client may see the end before the fake's state shows it.
    EXPECT_TRUE(fake.waitFor([&] { return !fake.hasPeer(); }, testing_support::boundedWaitMs(2000)));
}

TEST_F(FakeVideoConsoleTest, SendsOscpacksEncodingBehindALittleEndianLength)
{
    EXPECT_EQ(FakeVideoConsole::lengthPrefix(0x12345678u), (Bytes { 0x78, 0x56, 0x34, 0x12 }));
    auto client = attach();
    ASSERT_TRUE(fake.sendMessage({ "/values",
                                   { std::int32_t(-1), 2.5f, std::string("str"), FakeVideoConsole::Blob { { 9, 8 } },
                                     FakeVideoConsole::Colour { 0xFF112233 } } }));
    const auto prefix = client->read(4, 2000);
    ASSERT_TRUE(prefix);
    // The two low bytes are enough for this message of 40 bytes: address 8, tags 8, integer 4,
    // float 4, text 4, blob 8 with its length and padding, colour 4.
    const auto size = std::size_t((*prefix)[0]) | (std::size_t((*prefix)[1]) << 8);
    const auto body = client->read(size, 2000);
    ASSERT_TRUE(body);

    // oscpack's packet and message only point into body, which must stay alive until the last
    // argument is read.
    const osc::ReceivedPacket packet(reinterpret_cast<const char*>(body->data()), body->size());
    const osc::ReceivedMessage message(packet);
    EXPECT_STREQ(message.AddressPattern(), "/values");
    auto argument = message.ArgumentsBegin();
    // The As accessors throw when the tag is of another type, so these lines check the types as
    // well as the values.
    EXPECT_EQ((argument++)->AsInt32(), -1);
    EXPECT_EQ((argument++)->AsFloat(), 2.5f);
    EXPECT_STREQ((argument++)->AsString(), "str");
    const void* data = nullptr;
    osc::osc_bundle_element_size_t blobSize = 0;
    (argument++)->AsBlob(data, blobSize);
    EXPECT_EQ(Bytes(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + blobSize),
              (Bytes { 9, 8 }));
    EXPECT_EQ((argument++)->AsRgbaColor(), 0xFF112233u);
    EXPECT_TRUE(argument == message.ArgumentsEnd());
}

TEST_F(FakeVideoConsoleTest, ChunksAreSpacedByTheClock)
{
    ManualClock clock;
    FakeVideoConsole::Options options;
    options.clock = &clock;
    FakeVideoConsole timed("127.0.0.7", options);
    Client client("127.0.0.7");
    ASSERT_TRUE(client.connected(testing_support::boundedWaitMs(2000)));
    ASSERT_TRUE(timed.waitFor([&] { return timed.hasPeer(); }, testing_support::boundedWaitMs(2000)));
    ASSERT_TRUE(timed.sendChunks({ { 1 }, { 2, 3 }, { 4 } }, 250));
    // Three chunks have two gaps of 250 ms; nothing is waited before the first or after the last.
    EXPECT_EQ(clock.nowMs(), 500);
    // TCP keeps no chunk borders, so the bytes are read as one run.
    EXPECT_EQ(client.read(4, 2000), (Bytes { 1, 2, 3, 4 }));
}

TEST_F(FakeVideoConsoleTest, ChunksOnTheSystemClockArriveApart)
{
    auto client = attach();
    const auto started = systemClock().nowMs();
    ASSERT_TRUE(fake.sendChunks({ { 1 }, { 2 } }, 150));
    ASSERT_EQ(client->read(2, 2000), (Bytes { 1, 2 }));
    // Only a lower limit is checked, because a busy machine may deliver later but never sooner
    // than the one gap.
    EXPECT_GE(systemClock().nowMs() - started, 150);
}

TEST_F(FakeVideoConsoleTest, StalledFrameSendsOnlyItsStart)
{
    auto client = attach();
    const Bytes body(16, 7);
    ASSERT_TRUE(fake.sendStalledFrame(body, 6));
    auto expected = FakeVideoConsole::lengthPrefix(16);
    // The length announces 16 bytes but only six follow, so 4 + 6 = 10 bytes arrive and the client
    // is left waiting for the rest.
    expected.insert(expected.end(), 6, 7);
    EXPECT_EQ(client->read(10, 2000), expected);
    EXPECT_EQ(client->read(1, 200), std::nullopt);
}

struct Ending
{
    const char* name;
    bool reset;
    int readEndsWith; // 0: orderly end, else errno
};

class FakeVideoConsoleEnding : public FakeVideoConsoleTest, public ::testing::WithParamInterface<Ending>
{
};

TEST_P(FakeVideoConsoleEnding, EndsThePeerAsAsked)
{
    auto client = attach();
    ASSERT_TRUE(GetParam().reset ? fake.resetPeer(testing_support::boundedWaitMs())
                                 : fake.closePeer(testing_support::boundedWaitMs()));
    // An orderly close lets the read end with 0, while a reset makes it fail with ECONNRESET.
    EXPECT_EQ(client->endOfStream(testing_support::boundedWaitMs(2000)), GetParam().readEndsWith);
    EXPECT_FALSE(fake.hasPeer());
    EXPECT_EQ(fake.peersEnded(), 1u);
    // Without a peer there is nobody to write to, and the call must say so.
    EXPECT_FALSE(fake.sendRaw({ 0, 0, 0, 0 }));
}

// The last argument names the cases Close and Reset in the test output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Ways, FakeVideoConsoleEnding,
                         ::testing::Values(Ending { "Close", false, 0 }, Ending { "Reset", true, ECONNRESET }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeVideoConsoleTest, StoppedReadingBlocksThePeerUntilResumed)
{
    FakeVideoConsole::Options options;
    // A small receive buffer lets the connection fill up soon once the fake stops reading.
    options.receiveBufferBytes = 4096;
    FakeVideoConsole small("127.0.0.7", options);
    Client client("127.0.0.7");
    ASSERT_TRUE(client.connected(testing_support::boundedWaitMs(2000)));
    ASSERT_TRUE(small.waitFor([&] { return small.hasPeer(); }, testing_support::boundedWaitMs(2000)));
    small.setReading(false);
    // Sent after reading has stopped, so this frame waits in the kernel and can be counted only
    // after the resume.
    ASSERT_TRUE(client.send(FakeVideoConsole::frame(FakeVideoConsole::encode({ "/first", {} }))));
    const auto taken = client.fill();
    // 4 MiB is far below the 256 MiB at which fill() gives up by itself, so the blocked connection
    // is what stopped it.
    EXPECT_LT(taken, std::size_t(4) << 20);
    EXPECT_FALSE(small.waitFor([&] { return small.frameCount() > 0; }, 200));
    small.setReading(true);
    EXPECT_TRUE(small.waitFor([&] { return small.frameCount() == 1; }, testing_support::boundedWaitMs(2000)));
}

TEST(FakeVideoConsoleQueue, NeverAcceptingListenerLetsConnectsTimeOut)
{
    FakeVideoConsole::Options options;
    options.neverAccepts = true;
    FakeVideoConsole full("127.0.0.8", options);
    ASSERT_TRUE(full.listening());
    Client client("127.0.0.8");
    // Here not even the handshake may complete, unlike a queued client, which connects and then
    // waits to be served.
    EXPECT_FALSE(client.connected(500));
    EXPECT_EQ(full.peersAccepted(), 0u);
}

TEST_F(FakeVideoConsoleTest, TakesOnePeerAtATime)
{
    auto first = attach();
    Client second(fakeConsoleAddress);
    ASSERT_TRUE(second.connected(testing_support::boundedWaitMs(2000))); // the kernel's queue takes it
    ASSERT_TRUE(second.send(FakeVideoConsole::frame(FakeVideoConsole::encode({ "/second", {} }))));
    // The second client's frame is already sent, but it must stay unread while the first holds the
    // only place.
    EXPECT_FALSE(fake.waitFor([&] { return fake.peersAccepted() > 1; }, 200));

    // The first leaves in the middle of a frame.
    ASSERT_TRUE(first->send(FakeVideoConsole::lengthPrefix(64)));
    ASSERT_TRUE(first->send(Bytes(10, 1)));
    first->close();
    // The one message counted is the second client's: the first announced 64 bytes and left after
    // 10, so its frame never became a message.
    ASSERT_TRUE(fake.waitFor([&] { return fake.messageCount() == 1; }, testing_support::boundedWaitMs(2000)));
    EXPECT_EQ(fake.peersAccepted(), 2u);
    EXPECT_EQ(fake.peersEndedMidFrame(), 1u);
    EXPECT_EQ(fake.messages().front().address, "/second");
}

// As a console takes the program's device link and its firmware updater's:
// both are served, each heard, each sent what the fake sends; a third waits
// until one of them ends.
TEST(FakeVideoConsolePeers, ServesAsManyPeersAtOnceAsItsOptionsSay)
{
    FakeVideoConsole::Options options;
    options.peers = 2;
    FakeVideoConsole two("127.0.0.7", options);
    ASSERT_TRUE(two.listening());
    const auto wait = testing_support::boundedWaitMs(2000);
    auto first = std::make_unique<Client>("127.0.0.7");
    Client second("127.0.0.7");
    ASSERT_TRUE(first->connected(wait));
    ASSERT_TRUE(second.connected(wait));
    // Both places must be taken before the third client connects, or it could be accepted in place
    // of one of them.
    ASSERT_TRUE(two.waitFor([&] { return two.peersAccepted() == 2; }, wait));
    Client third("127.0.0.7");
    ASSERT_TRUE(third.connected(wait)); // the kernel's queue takes it
    ASSERT_TRUE(third.send(FakeVideoConsole::frame(FakeVideoConsole::encode({ "/third", {} }))));
    ASSERT_TRUE(first->send(FakeVideoConsole::frame(FakeVideoConsole::encode({ "/first", {} }))));
    ASSERT_TRUE(second.send(FakeVideoConsole::frame(FakeVideoConsole::encode({ "/second", {} }))));
    // The order of these two messages is left open, as they come over separate connections; only
    // their number is checked.
    ASSERT_TRUE(two.waitFor([&] { return two.messageCount() == 2; }, wait));
    EXPECT_EQ(two.peersAccepted(), 2u);

    const auto sent = FakeVideoConsole::frame(FakeVideoConsole::encode({ "/toAll", {} }));
    ASSERT_TRUE(two.sendMessage({ "/toAll", {} }));
    EXPECT_EQ(first->read(sent.size(), wait), sent);
    EXPECT_EQ(second.read(sent.size(), wait), sent);

    first->close();
    // The third client's frame has been waiting since before the first one left, so a third
    // message shows that the free place was given to it.
    ASSERT_TRUE(two.waitFor([&] { return two.messageCount() == 3; }, wait));
    EXPECT_EQ(two.peersAccepted(), 3u);
    EXPECT_EQ(two.messages().back().address, "/third");
    EXPECT_TRUE(two.hasPeer());
    ASSERT_TRUE(two.closePeer(wait));
    EXPECT_EQ(second.endOfStream(wait), 0);
    EXPECT_EQ(third.endOfStream(wait), 0);
    // The first client left by itself and closePeer ended the other two, which makes 3.
    EXPECT_EQ(two.peersEnded(), 3u);
}

TEST_F(FakeVideoConsoleTest, WaitForGivesUpAtItsDeadline)
{
    const auto started = systemClock().nowMs();
    EXPECT_FALSE(fake.waitFor([] { return false; }, 200));
    const auto took = systemClock().nowMs() - started;
    EXPECT_GE(took, 200);
    EXPECT_LT(took, testing_support::boundedWaitMs(200)); // gives up, however late
    // Even with no time to wait, the condition has to be tested once before giving up.
    EXPECT_TRUE(fake.waitFor([] { return true; }, 0));
}

} // namespace
