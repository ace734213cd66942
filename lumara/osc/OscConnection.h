// The video console's OSC link: the abstract endpoint every sender and
// handler talks to, its line logger, and the one real transport, OSC packets
// framed on TCP.
#pragma once

#include <initializer_list>

#include "common/Clock.h"
#include "common/sigslot.h"
#include "platform/system/MessageThreadPoster.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace Osc {

// Writes one text line per message sent or received into an attached sink.
// The program attaches none; tests do. The line's time of day is the clock's
// wall time.
class Logger
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void WriteLine(const juce::String& line) = 0;
    };

    explicit Logger(Clock& clock = systemClock()) : logClock(&clock) {}

    std::unique_ptr<Sink> sink;

    void Log(const juce::String& text);
    // Skips the chatty families ("/diskStatus", "/meters", "/inputPresent")
    // and shows secrets (Wi-Fi password, stream key, bridge key) as "***".
    void LogMessage(const juce::OSCMessage& message, bool sending);
    void LogBundle(bool sending);

private:
    Clock* logClock;
};

class Connection : public Logger
{
public:
    enum class Status : int
    {
        Disconnected = 0,
        Connected = 1
    };

    // Connects the logging reactions ahead of every other subscriber.
    explicit Connection(Clock& clock = systemClock());
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // True when the whole frame was handed to the transport. Any thread.
    virtual bool Send(const juce::OSCMessage& message) = 0;
    virtual bool Send(const juce::OSCBundle& bundle) = 0;

    sigslot::signal_base<std::recursive_mutex, Status> onStatus;
    sigslot::signal_base<std::recursive_mutex, const juce::OSCMessage&> onMessage;
    sigslot::signal_base<std::recursive_mutex, const juce::OSCBundle&> onBundle;
    sigslot::signal_base<std::recursive_mutex, const juce::MemoryBlock&> onRawData; // a packet that failed to parse
    sigslot::signal_base<std::recursive_mutex, const juce::String&> onError;

    // While false every send fails at once (a received show is being applied).
    std::atomic<bool> sendingEnabled { true };

private:
    std::vector<sigslot::scoped_connection> logLinks;
};

// OSC over TCP to port 10024 of the console: each packet behind its length,
// a signed 32-bit little-endian number; a zero length is the keep-alive.
//
// A reader thread frames and parses what arrives and hands every event to
// the message thread, where the signals are emitted (except the Disconnected
// status of Disconnect(…, true), emitted on its caller's thread). Events
// still waiting when Disconnect runs are never delivered.
//
// Everything the peer sends is bounded: a length above maxPacketSize, or a
// frame that makes no progress for stallTimeoutMs, ends the link; a frame
// being sent that makes no progress for stallTimeoutMs ends it too, so the
// peer never takes half a frame for a whole one.
//
// Built and destroyed on the message thread; Connect, Disconnect, IsConnected
// and Send may be called from any thread.
class TcpConnection final : public Connection
{
public:
    static constexpr int port = 10024;
    static constexpr int connectTimeoutMs = 3000;
    // Silence after which a keep-alive frame is written.
    static constexpr int keepAliveIdleMs = 1100;
    static constexpr int stallTimeoutMs = 1100;
    // Above this a length is taken for garbage: nothing is allocated for it.
    static constexpr std::int32_t maxPacketSize = 64 * 1024 * 1024;
    // Longest socket wait; bounds how late a stop request is seen.
    static constexpr int pollSliceMs = 100;
    // The reader thread's name; the system shows its first 15 characters.
    static constexpr const char* readerThreadName = "OSC TCP Connection Thread";

    // The clock times the connect deadline, the stall bound and the idle
    // time of the keep-alive.
    explicit TcpConnection(Clock& clock = systemClock());
    ~TcpConnection() override;

    // Closes any previous link (emitting the Disconnected status), then
    // connects to host within connectTimeoutMs and starts the reader: true
    // when both happened. Blocks its caller meanwhile; a Disconnect from
    // another thread ends the attempt (false). noKeepAlive switches off the
    // keep-alive frames.
    bool Connect(const juce::String& host, bool noKeepAlive);
    // Closes the link and always joins the reader, which sees the close
    // within pollSliceMs; timeoutMs (-1: none) is therefore never reached.
    // notify emits the Disconnected status on the calling thread.
    void Disconnect(int timeoutMs, bool notify);
    // The socket is open and the reader runs.
    bool IsConnected() const;

    bool Send(const juce::OSCMessage& message) override;
    bool Send(const juce::OSCBundle& bundle) override;
    // The packet alone, without its length, under the same send lock: what
    // consoles at firmware 1.0.0 or older take for their update message.
    bool SendUnframed(const juce::OSCMessage& message);

private:
    enum class EventType : std::int32_t
    {
        Connected = 0,
        Disconnected = 1, // a read failed
        RawData = 2,
        Message = 3,
        Bundle = 4,
        Idle = 5,  // time for a keep-alive
        Closed = 6 // the reader has ended
    };

    struct Event
    {
        EventType type;
        std::variant<std::monostate, juce::MemoryBlock, juce::OSCMessage, juce::OSCBundle> payload;
        std::uint64_t link = 0; // the link it belongs to: a closed link's events are dropped
    };

    enum class ReadOutcome
    {
        complete,
        ended,  // the stream ended, or brought a frame the link does not take
        failed, // the socket reported an error
        stopped // Disconnect runs
    };

    void run(int fd, std::uint64_t link);
    ReadOutcome Receive(int fd, std::uint64_t link);
    ReadOutcome readExactly(int fd, std::uint8_t* into, std::size_t size, std::int64_t& lastProgressMs);
    bool sendMessage(const juce::OSCMessage& message, bool withLength);
    bool sendFrame(const void* packet, std::size_t size, bool withLength = true);
    void breakLink();
    void queue(Event event);
    void deliverEvents();

    Clock& clock;

    // Held by Connect while it installs a link and by Disconnect throughout.
    std::mutex lifecycleLock;
    // Guards socketFd and makes frames leave one at a time; the reader reads
    // without it, since the descriptor is closed only after it has ended.
    std::mutex socketLock;
    int socketFd = -1;
    std::thread reader;

    std::atomic<std::uint64_t> currentLink { 1 };
    std::atomic<bool> linkOpen { false };
    std::atomic<bool> readerRunning { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> noKeepAlive { false };
    std::int64_t idleSinceMs = 0; // written before the reader starts, then only by it

    std::mutex eventsLock;
    std::vector<Event> events;
    bool deliveryPosted = false;
    MessageThreadPoster poster; // last: cancelled before the rest goes
};

// Each value as addOscArgument writes it: an int as "i", a text as "s". JUCE
// throws for a malformed address or when memory runs out; the message is
// then not sent.
void sendValues(Connection& connection, const juce::String& address, std::initializer_list<juce::var> values);

} // namespace Osc
