// The OSC link against liblo, an OSC implementation nobody here wrote:
// oscsend's messages reach the connection, and what the connection sends is
// printed by oscdump as expected; the same for a few of the remote control's
// messages in both directions. liblo frames TCP with a big-endian length,
// the console with a little-endian one; a relay in the test turns the one
// into the other, with the fake video console as the link's peer.
#include "lumara/remote/LumaraOscRemoteControl.h"
#include "lumara/osc/OscConnection.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tools/FakeVideoConsole.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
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
using testing_support::pumpUntil;
using Bytes = FakeVideoConsole::Bytes;

constexpr const char* consoleAddress = "127.0.0.3";
constexpr int oscsendPort = 9000; // where the relay takes oscsend's connection
// Both tests that start oscdump use this one port, and both that start oscsend use the one above,
// so the tests of this file have to run one after another.
constexpr int oscdumpPort = 9001;

// Takes a dotted IPv4 address only, since inet_pton resolves no host names. The port is put into
// network byte order here, so callers pass it as a plain number.
sockaddr_in endpoint(const char* address, int port)
{
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &where.sin_addr);
    return where;
}

// Blocking reads and writes on one socket, each wait bounded.
class Stream
{
public:
    // Takes over the descriptor, which is closed with the object, so nothing else may close it. A
    // negative one, as a failed accept returns, is allowed: poll ignores it, and a read then ends
    // as a timeout.
    explicit Stream(int descriptor) : fd(descriptor) {}
    ~Stream()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool valid() const { return fd >= 0; }

    // Exactly size bytes; nullopt at the end of the stream or after timeoutMs.
    std::optional<Bytes> read(std::size_t size, int timeoutMs = testing_support::boundedWaitMs(5000)) const
    {
        // The timeout holds for each wait and not for the whole read, so a peer that sends single
        // bytes can stretch the call. A size of 0 returns an empty result without waiting.
        Bytes bytes(size);
        std::size_t offset = 0;
        while (offset < size)
        {
            pollfd wait { fd, POLLIN, 0 };
            if (::poll(&wait, 1, timeoutMs) != 1)
                return std::nullopt;
            // TCP keeps no packet borders, so recv may give fewer bytes than asked for, and the
            // loop goes on from the offset. A result of 0 means that the peer has closed; bytes
            // read until then are dropped with the nullopt.
            const auto n = ::recv(fd, bytes.data() + offset, size - offset, 0);
            if (n <= 0)
                return std::nullopt;
            offset += static_cast<std::size_t>(n);
        }
        return bytes;
    }

    bool write(const Bytes& bytes) const
    {
        std::size_t offset = 0;
        while (offset < bytes.size())
        {
            // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed peer into an error result; without it SIGPIPE would end the whole test
            // program.
            const auto n = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            offset += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd;
};

// The four-byte prefix liblo expects before each packet on TCP: a size of 300, 0x12c, gives 00 00
// 01 2c. Sizes have to fit in 32 bits, as higher bits are cut off.
Bytes bigEndianLength(std::size_t size)
{
    return { static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
             static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size) };
}

// The relay's side towards oscsend: a listener, and the packets of one
// connection read behind liblo's big-endian lengths.
class LibloListener
{
public:
    explicit LibloListener(int port)
    {
        // SOCK_CLOEXEC keeps the listener from being inherited by the programs that the tests
        // start while it is open.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Lets a later test bind the port again while connections of an earlier one are still in
        // TIME_WAIT.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        const auto where = endpoint(consoleAddress, port);
        // On failure the exchange hands the old descriptor to close and leaves -1 behind, so
        // listening() answers false and the destructor does not close the number a second time.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0 || ::listen(fd, 8) != 0)
            ::close(std::exchange(fd, -1));
    }
    ~LibloListener()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool listening() const { return fd >= 0; }

    // The packets of the next connection, up to its end; each length was
    // big-endian (it matched the bytes that followed).
    std::optional<std::vector<Bytes>> takeConnection() const
    {
        // A pending connection makes the listening socket readable. Waiting for that first keeps
        // accept4 from blocking without limit when no program has connected.
        pollfd wait { fd, POLLIN, 0 };
        if (::poll(&wait, 1, testing_support::boundedWaitMs(5000)) != 1)
            return std::nullopt;
        Stream peer(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC));
        std::vector<Bytes> packets;
        // The prefix read gives nullopt at the end of the connection, which is the normal way out
        // with the packets gathered so far. A timeout or a cut prefix ends the loop in the same
        // way; a cut body instead fails the whole call.
        while (auto prefix = peer.read(4))
        {
            // Each byte is widened before the shift, because a byte of 0x80 or more shifted by 24
            // as an int would reach the sign bit.
            const auto size = (std::size_t((*prefix)[0]) << 24) | (std::size_t((*prefix)[1]) << 16)
                              | (std::size_t((*prefix)[2]) << 8) | std::size_t((*prefix)[3]);
            // The limit of 1 MiB also catches a wrong byte order: a packet of 12 bytes announced
            // in little-endian order, 0c 00 00 00, would read as 201326592 here.
            if (size > (1u << 20))
                return std::nullopt;
            auto body = peer.read(size);
            if (!body)
                return std::nullopt;
            packets.push_back(std::move(*body));
        }
        return packets;
    }

private:
    int fd = -1;
};

// The relay's side towards oscdump: a connection to its TCP port, once the
// program has opened it.
std::unique_ptr<Stream> connectToOscdump()
{
    const auto where = endpoint("127.0.0.1", oscdumpPort);
    // With refused connections failing at once, 100 attempts with 50 ms between them give oscdump
    // about five seconds to open its port.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A new socket for each attempt, since the state of one whose connect has failed is
        // unspecified and it cannot portably be used again.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0)
            return std::make_unique<Stream>(fd);
        ::close(fd);
        systemClock().sleepMs(50); // oscdump is still starting
    }
    return nullptr;
}

// A received message as text: the address, then each argument's tag and value.
std::string describe(const juce::OSCMessage& message)
{
    juce::String text = message.getAddressPattern().toString();
    for (const auto& argument : message)
    {
        // The type is a character code; charToString makes it appear as the letter and not as a
        // number. An int32 of 42 gives " i:42", and a type without a branch below gives its tag
        // and an empty value.
        text << " " << juce::String::charToString(static_cast<juce::juce_wchar>(argument.getType())) << ":";
        if (argument.isInt32())
            text << argument.getInt32();
        else if (argument.isFloat32())
            text << juce::String(argument.getFloat32());
        else if (argument.isString())
            text << argument.getString();
        else if (argument.isBlob())
            text << juce::String::toHexString(argument.getBlob().getData(), int(argument.getBlob().getSize()));
    }
    return text.toStdString();
}

// Connects the link to the fake console and records what arrives: parsed messages as text in
// received, all else that the link reports as raw data in raw.
class LibloPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listening());
        // Both handlers are attached before Connect, so nothing that arrives right after it can be
        // missed. They take the mutex because the test body reads the same lists.
        links.emplace_back(connection.onMessage.connect([this](const juce::OSCMessage& message) {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(describe(message));
        }));
        links.emplace_back(connection.onRawData.connect([this](const juce::MemoryBlock& block) {
            std::lock_guard<std::mutex> lock(mutex);
            raw.emplace_back(static_cast<const std::uint8_t*>(block.getData()),
                             static_cast<const std::uint8_t*>(block.getData()) + block.getSize());
        }));
        ASSERT_TRUE(connection.Connect(consoleAddress, true));
        // The tests send through the fake straight away, so the setup ends only once the fake has
        // its peer. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    }

    // Counts both lists together, so a test can wait for the next arrival without knowing
    // beforehand whether it comes as a message or as raw data.
    std::size_t arrivals() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size() + raw.size();
    }

    // Members are destroyed in reverse order, so the fake, declared first, outlives the connection
    // that talks to it.
    FakeVideoConsole fake { consoleAddress };
    Osc::TcpConnection connection;
    mutable std::mutex mutex;
    std::vector<std::string> received;
    std::vector<Bytes> raw;
    // Declared last so that it is destroyed first: the handlers are detached before the lists and
    // the mutex they use go away.
    std::vector<sigslot::scoped_connection> links;
};

// Each case runs oscsend against the relay, hands the packet it sent to the fake, and compares the
// newest arrival on the link with the expected text or, for nullptr, with the packet's own bytes.
TEST_F(LibloPeer, OscsendMessagesReachTheConnection)
{
    struct Case
    {
        std::vector<std::string> arguments; // address, types, values as oscsend takes them
        const char* expected;               // nullptr: a packet the link passes on as raw data
    };
    const Case cases[] = {
        { { "/a/b", "i", "42" }, "/a/b i:42" },
        { { "/f", "f", "2.5" }, "/f f:2.5" },
        { { "/s", "s", "hello world" }, "/s s:hello world" },
        { { "/mix", "ifs", "-7", "0.25", "text" }, "/mix i:-7 f:0.25 s:text" },
        { { "/extremes", "ii", "2147483647", "-2147483648" }, "/extremes i:2147483647 i:-2147483648" },
        { { "/utf", "s", "h\xc3\xa9llo" }, "/utf s:h\xc3\xa9llo" },
        { { "/none", "" }, "/none" },
        // Tags the console's link does not carry.
        { { "/h", "h", "5" }, nullptr },
        { { "/d", "d", "1.5" }, nullptr },
        { { "/true", "T" }, nullptr },
    };
    LibloListener relay(oscsendPort);
    ASSERT_TRUE(relay.listening());

    for (const auto& c : cases)
    {
        std::vector<std::string> argv { "/usr/bin/oscsend", "osc.tcp://" + std::string(consoleAddress) + ":"
                                                                + std::to_string(oscsendPort) };
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // oscsend has already ended when the connection is accepted below. This works because the
        // kernel completes the connection and buffers its data in the listener's backlog.
        ASSERT_EQ(testing_support::runToEnd(argv, testing_support::boundedWaitMs(10000)), 0) << c.arguments[0];
        const auto packets = relay.takeConnection();
        ASSERT_TRUE(packets && packets->size() == 1) << c.arguments[0];

        // Taken before the frame is sent; read afterwards, the count could already include the new
        // arrival and the wait would never end in time.
        const auto before = arrivals();
        // takeConnection has removed liblo's length, so only the packet itself is handed over for
        // the console's own framing.
        ASSERT_TRUE(fake.sendFrame(packets->front()));
        ASSERT_TRUE(pumpUntil([&] { return arrivals() > before; })) << c.arguments[0];
        std::lock_guard<std::mutex> lock(mutex);
        if (c.expected != nullptr)
            EXPECT_EQ(received.back(), c.expected);
        else
            EXPECT_EQ(raw.back(), packets->front()) << c.arguments[0];
    }
    // The packets with unsupported tags must not have cost the link its connection.
    EXPECT_TRUE(connection.IsConnected());
}

TEST_F(LibloPeer, OurSendsPrintInOscdumpAsExpected)
{
    const char utf8[] = "h\xc3\xa9llo";
    const char blob[] = { 1, 2, 3, 4, 5 };
    const juce::OSCMessage messages[] = {
        juce::OSCMessage("/a/b", 42),
        juce::OSCMessage("/f", 2.5f),
        juce::OSCMessage("/negative/zero", -0.0f),
        juce::OSCMessage("/s", juce::String("hello world")),
        juce::OSCMessage("/empty", juce::String()),
        juce::OSCMessage("/mix", -7, 0.25f, juce::String("text")),
        juce::OSCMessage("/extremes", std::numeric_limits<juce::int32>::max(), std::numeric_limits<juce::int32>::min()),
        juce::OSCMessage("/utf", juce::String(juce::CharPointer_UTF8(utf8))),
        juce::OSCMessage("/blob", juce::MemoryBlock(blob, sizeof(blob))),
        juce::OSCMessage("/none"),
    };
    // Twelve lines for eleven packets: one for each of the ten messages, then two for the bundle,
    // which oscdump prints message by message. Floats have six decimals, strings are quoted, and a
    // message without arguments keeps the space after its address.
    const char* golden[] = {
        "/a/b i 42",
        "/f f 2.500000",
        "/negative/zero f -0.000000",
        "/s s \"hello world\"",
        "/empty s \"\"",
        "/mix ifs -7 0.250000 \"text\"",
        "/extremes ii 2147483647 -2147483648",
        "/utf s \"h\xc3\xa9llo\"",
        "/blob b [5b 0x1 0x2 0x3 0x4 0x5]",
        "/none ",
        "/in/bundle/1 i 1",
        "/in/bundle/2 s \"two\"",
    };

    // With -L oscdump writes out each line as it is finished, even into a pipe; otherwise its
    // lines could stay in a buffer while readLine waits for them.
    auto oscdump = testing_support::TestProcess::start(
        { "/usr/bin/oscdump", "-L", "osc.tcp://:" + std::to_string(oscdumpPort) });
    ASSERT_TRUE(oscdump);
    const auto relay = connectToOscdump();
    ASSERT_TRUE(relay);

    for (const auto& message : messages)
        ASSERT_TRUE(connection.Send(message));
    juce::OSCBundle bundle;
    bundle.addElement(juce::OSCMessage("/in/bundle/1", 1));
    bundle.addElement(juce::OSCMessage("/in/bundle/2", juce::String("two")));
    ASSERT_TRUE(connection.Send(bundle));

    // Each message travels in a frame of its own and the bundle in a single one, which makes 10 +
    // 1 = 11.
    const auto count = std::size(messages) + 1;
    ASSERT_TRUE(fake.waitFor([&] { return fake.frameCount() == count; }, testing_support::boundedWaitMs(5000)));
    for (const auto& frame : fake.frames())
    {
        EXPECT_TRUE(frame.error.empty()) << frame.error; // oscpack takes them too
        // Prefix and packet can go out in two writes, since oscdump sees one stream of bytes. The
        // frames are forwarded in the order they were sent, which the comparison below relies on.
        ASSERT_TRUE(relay->write(bigEndianLength(frame.body.size())) && relay->write(frame.body));
    }

    // Each line is the packet's time tag, then the message; a bundle's
    // messages share the bundle's.
    std::vector<std::string> timeTags;
    for (const auto* expected : golden)
    {
        const auto line = oscdump->readLine(testing_support::boundedWaitMs(5000));
        ASSERT_TRUE(line) << "no line for " << expected;
        // Only the first space divides time tag and message, as the message has spaces too: from
        // "<tag> /a/b i 42" the rest "/a/b i 42" is compared.
        const auto space = line->find(' ');
        ASSERT_NE(space, std::string::npos) << *line;
        timeTags.push_back(line->substr(0, space));
        EXPECT_EQ(line->substr(space + 1), expected);
    }
    // The last two lines are those of the bundle. The tags' own values are not checked, since they
    // depend on the run.
    EXPECT_EQ(timeTags[timeTags.size() - 1], timeTags[timeTags.size() - 2]);
}

// The remote control on the fake's link: model changes printed by oscdump,
// oscsend's messages applied to the model.
class LibloRemoteControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listening());
        ASSERT_TRUE(remote.connection.Connect(consoleAddress, false));
        ASSERT_TRUE(fake.waitFor([&] { return fake.hasPeer(); }, testing_support::boundedWaitMs(5000)));
    }

    FakeVideoConsole fake { consoleAddress };
    LumaraOscRemoteControl remote;
};

// Five changes make six frames, because the brightness goes out under two addresses. The float
// 70.9 arrives as the int32 70, cut and not rounded, and the transition time travels as a string.
TEST_F(LibloRemoteControl, ModelChangesPrintInOscdumpAsExpected)
{
    auto oscdump = testing_support::TestProcess::start(
        { "/usr/bin/oscdump", "-L", "osc.tcp://:" + std::to_string(oscdumpPort) });
    ASSERT_TRUE(oscdump);
    const auto relay = connectToOscdump();
    ASSERT_TRUE(relay);

    remote.transition.transition_time.set(250);
    remote.deviceSettings.brightness.set(70.9f);
    remote.record.set(true);
    remote.logo.logoEnable.set(true);
    ASSERT_TRUE(remote.SendButton(2, true));
    const char* golden[] = {
        "/show/transition_time s \"250\"",
        "/device/brightness/display i 70",
        "/device/brightness/buttons i 70",
        "/show/record i 1",
        "/show/logoEnable i 1",
        "/device/button ii 2 1",
    };

    ASSERT_TRUE(
        fake.waitFor([&] { return fake.frameCount() == std::size(golden); }, testing_support::boundedWaitMs(5000)));
    for (const auto& frame : fake.frames())
        ASSERT_TRUE(relay->write(bigEndianLength(frame.body.size())) && relay->write(frame.body));
    for (const auto* expected : golden)
    {
        const auto line = oscdump->readLine(testing_support::boundedWaitMs(5000));
        ASSERT_TRUE(line) << "no line for " << expected;
        const auto space = line->find(' ');
        ASSERT_NE(space, std::string::npos) << *line;
        EXPECT_EQ(line->substr(space + 1), expected);
    }
}

// Feeds oscsend's packets to the remote control and waits until the model shows each value, then
// checks that none of them was sent back.
TEST_F(LibloRemoteControl, OscsendMessagesLandInTheModelWithoutEcho)
{
    struct Case
    {
        std::vector<std::string> arguments; // address, types, values as oscsend takes them
        std::function<bool(const LumaraOscRemoteControl&)> landed;
    };
    // The stream list is flat: a name, a count, then that many entries. "a" 2 "x" "y" "b" 1 "z"
    // therefore becomes a with x and y, and b with z.
    const Case cases[] = {
        { { "/show/transition_time", "s", "250" },
          [](const LumaraOscRemoteControl& r) { return r.transition.transition_time.get() == 250; } },
        { { "/show/record", "i", "1" }, [](const LumaraOscRemoteControl& r) { return r.record.get(); } },
        { { "/device/name", "s", "Booth" },
          [](const LumaraOscRemoteControl& r) { return r.deviceSettings.name.get() == "Booth"; } },
        { { "/ndistreams", "sisssis", "a", "2", "x", "y", "b", "1", "z" },
          [](const LumaraOscRemoteControl& r) {
              const std::map<juce::String, std::vector<juce::String>> expected { { "a", { "x", "y" } },
                                                                                 { "b", { "z" } } };
              return r.ndiStreams.get() == expected;
          } },
    };
    LibloListener relay(oscsendPort);
    ASSERT_TRUE(relay.listening());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0]);
        std::vector<std::string> argv { "/usr/bin/oscsend", "osc.tcp://" + std::string(consoleAddress) + ":"
                                                                + std::to_string(oscsendPort) };
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_EQ(testing_support::runToEnd(argv, testing_support::boundedWaitMs(10000)), 0);
        const auto packets = relay.takeConnection();
        ASSERT_TRUE(packets && packets->size() == 1);
        ASSERT_TRUE(fake.sendFrame(packets->front()));
        EXPECT_TRUE(pumpUntil([&] { return c.landed(remote); }));
    }
    // An echo could leave a little after the value has landed, so the messages are pumped for a
    // while longer before the count is read. The count covers all the cases together.
    testing_support::pumpFor(300);
    EXPECT_EQ(fake.messageCount(), 0u) << "a received value went back";
}

} // namespace
