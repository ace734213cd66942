// A simulated video console on the network, on a loopback address of its
// own: the OSC port (10024) with the console's framing (each packet behind
// its length, 32-bit little-endian; a zero length is a keep-alive), as many
// peers at once as its options say (one unless told; a connection beyond
// them waits in the queue until a peer ends). Everything a peer sends is
// decoded with oscpack, a codec independent of the program's, into one log
// that any thread may read; what the fake sends goes to every peer. Tests
// script what the console sends, byte for byte where they need to, and the
// faults of a real network.
#pragma once

#include "common/Clock.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace sim {

class FakeVideoConsole
{
public:
    static constexpr int defaultOscPort = 10024;

    struct Options
    {
        int oscPort = defaultOscPort;
        // SO_RCVBUF of the peer's connection, so a test can fill it when the
        // fake stops reading; 0 keeps the system's.
        int receiveBufferBytes = 0;
        // Listen with backlog 0 and fill the queue, so that connects time out.
        bool neverAccepts = false;
        // Times the delays between chunks (sendChunks) and the log's times;
        // null: the system clock.
        Clock* clock = nullptr;
        // Peers served at once: a console takes the program's link to its
        // device and the firmware updater's own beside it.
        int peers = 1;
    };

    // What the fake sends, encoded by oscpack.
    using Bytes = std::vector<std::uint8_t>;
    struct Blob
    {
        Bytes bytes;
    };
    struct Colour
    {
        std::uint32_t rgba = 0;
    };
    using Argument = std::variant<std::int32_t, float, std::string, Blob, Colour>;
    struct Message
    {
        std::string address;
        std::vector<Argument> arguments;
    };

    // What oscpack read from the peer.
    struct DecodedArgument
    {
        char tag = 0;
        std::string text;  // decimal, shortest float, the string, a blob's bytes, colour as 0xRRGGBBAA
        double number = 0; // numeric tags; a blob's size
        Bytes blob;
    };
    struct DecodedMessage
    {
        std::string address;
        std::string tags; // without the leading ','
        std::vector<DecodedArgument> arguments;
        int bundleDepth = 0; // 0: a packet of its own
    };
    struct Frame
    {
        Bytes body;
        bool isBundle = false;
        std::vector<DecodedMessage> messages; // bundles flattened in order
        std::string error;                    // oscpack's complaint; empty when decoded
        std::int64_t atMs = 0;
    };

    // Listens on address (a 127.0.0.x) at once; check listening().
    explicit FakeVideoConsole(std::string address);
    FakeVideoConsole(std::string address, Options options);
    ~FakeVideoConsole();

    FakeVideoConsole(const FakeVideoConsole&) = delete;
    FakeVideoConsole& operator=(const FakeVideoConsole&) = delete;

    bool listening() const { return listenFd >= 0; }
    const std::string& address() const { return hostAddress; }
    int oscPort() const { return options.oscPort; }

    // Peers so far, whether any is attached, and how many left in the middle
    // of a frame (what they sent of it is in none of the frames).
    std::size_t peersAccepted() const;
    bool hasPeer() const;
    std::size_t peersEnded() const;
    std::size_t peersEndedMidFrame() const;

    std::vector<Frame> frames() const;
    std::size_t frameCount() const;
    // Every decoded message in order, bundles flattened.
    std::vector<DecodedMessage> messages() const;
    std::size_t messageCount() const;
    std::size_t keepAlives() const;
    std::vector<std::int64_t> keepAliveTimes() const; // on the fake's clock
    // Lengths that announced no acceptable body (negative, or beyond what
    // the fake buffers): the fake drops the peer after logging one.
    std::vector<std::int32_t> badLengths() const;
    void clearLog();

    // The console's network reports, as it words them. Wi-Fi: the address
    // (0 none), the joining flag, the network's name and, when given, the
    // enable flag; wired: address, netmask and gateway; one listed network
    // (its level in hundredths) and the notice that a scan is done.
    static Message wifiStatus(std::int32_t address, bool joining, const std::string& name, int enabled = -1);
    static Message wiredStatus(std::int32_t address, std::int32_t netmask, std::int32_t gateway);
    static Message wifiNetwork(std::size_t index, const std::string& name, bool priority, std::int32_t level,
                               bool secured);
    static Message wifiScanComplete() { return { "/wifiAPs/scanComplete", {} }; }
    // a.b.c.d as the console's address integer.
    static std::int32_t ipv4(int a, int b, int c, int d);
    // A "/meters/values" reply as the console words it: the four overall
    // values, the mix table's number and source mask with four values per
    // source (sources: index and values, in any order), and an empty input
    // table.
    using SourceLevels = std::pair<int, std::array<float, 4>>;
    static Message meterValues(std::array<float, 4> overall, int mixTable, const std::vector<SourceLevels>& sources);

    static Bytes encode(const Message& message);
    static Bytes encodeBundle(const std::vector<Message>& messages, std::uint64_t timeTag = 1);
    // n as the four bytes of a length, whatever its value.
    static Bytes lengthPrefix(std::uint32_t n);
    static Bytes frame(const Bytes& body);

    // Scripted sends to every attached peer; false when there is none or one
    // does not take the bytes within sendTimeoutMs (real time).
    bool sendMessage(const Message& message);
    bool sendBundle(const std::vector<Message>& messages, std::uint64_t timeTag = 1);
    bool sendFrame(const Bytes& body);
    bool sendRaw(const Bytes& bytes);
    // Each chunk in its own write, delayMs of the fake's clock between them.
    bool sendChunks(const std::vector<Bytes>& chunks, int delayMs);
    // The length and the first bodyBytes of body; the rest never follows
    // unless sent with sendRaw.
    bool sendStalledFrame(const Bytes& body, std::size_t bodyBytes);

    // Faults, to every peer: an orderly close, a reset (SO_LINGER 0), and no
    // more reading (the peers' sends block once the buffers are full) until
    // turned on; each returns once the fake acts on it: false when a peer was
    // still there after timeoutMs of real time.
    [[nodiscard]] bool closePeer(int timeoutMs);
    [[nodiscard]] bool resetPeer(int timeoutMs);
    void setReading(bool on);

    // Called on the fake's own thread with the messages of each read, in
    // order, once they are in the log; none while unset. Set it before a peer
    // connects; a send from it goes out at once.
    using MessageHook = std::function<void(const std::vector<DecodedMessage>&)>;
    void setMessageHook(MessageHook hook);

    // Waits until condition() holds, re-testing it on every change of the
    // fake's state, at most timeoutMs of real time (it waits on sockets).
    [[nodiscard]] bool waitFor(const std::function<bool()>& condition, int timeoutMs) const;

    static constexpr int sendTimeoutMs = 10000;

private:
    struct Peer
    {
        int fd = -1;
        Bytes pending; // received bytes not yet a whole frame (worker only)
    };

    // Asks the worker for a close (1) or reset (2) of every peer, and waits for it.
    bool askPeerEnd(int how, int timeoutMs);
    void loop();
    void acceptPeer();
    void readPeer(int fd);
    std::vector<int> peerFds() const;
    bool stillReading() const;
    // Ends the peer on fd: by its own close (0), an orderly close (1) or a reset (2).
    void endPeer(int fd, int how);
    // Logs the whole frames at the front of pending and drops their bytes;
    // false when a length no frame can have stops the stream.
    bool takeFrames(Bytes& pending);
    void wake();
    void changed();
    // To every peer; under sendLock.
    bool writeAll(const std::uint8_t* bytes, std::size_t size);
    static bool writeAllTo(int fd, const std::uint8_t* bytes, std::size_t size);

    std::string hostAddress;
    Options options;
    Clock& clock;

    int listenFd = -1;
    int wakeFd = -1;
    std::vector<int> fillers; // connections that fill a never-accepting queue
    std::thread worker;

    // peers changes on the worker, under sendLock, so a send never writes
    // to a closed or reused descriptor.
    std::mutex sendLock;
    std::vector<Peer> peers;

    mutable std::mutex stateLock;
    mutable std::condition_variable stateChanged;
    std::uint64_t changes = 0;
    bool stopping = false;
    bool reading = true;
    std::uint64_t readingRequests = 0, readingSeen = 0;
    int pendingEnd = 0; // a close (1) or reset (2) asked of the worker

    std::size_t accepted = 0, ended = 0, endedMidFrame = 0;
    std::vector<Frame> frameLog;
    std::size_t messageTotal = 0;
    std::vector<std::int64_t> keepAliveLog;
    std::vector<std::int32_t> badLengthLog;
    MessageHook messageHook;
};

} // namespace sim
