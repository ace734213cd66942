// The video console's OSC link: the abstract endpoint every sender and
// handler talks to, its line logger, and the one real transport, OSC packets
// framed on TCP.
#pragma once

#include "common/sigslot.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace Osc {

// Writes one text line per message sent or received into an attached sink.
// The program attaches none; tests do.
class Logger
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void WriteLine(const juce::String& line) = 0;
    };

    std::unique_ptr<Sink> sink;

    void Log(const juce::String& text);
    void LogMessage(const juce::OSCMessage& message, bool sending);
    void LogBundle(bool sending);
};

class Connection : public Logger
{
public:
    enum class Status : int
    {
        Disconnected = 0,
        Connected = 1
    };

    Connection();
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

// OSC over TCP to port 10024 of the console.
//
// Stand-in: the transport comes with the link proper; until then Connect
// fails, so the connection never connects and every send fails.
class TcpConnection final : public Connection
{
public:
    TcpConnection() = default;
    ~TcpConnection() override;

    bool Connect(const juce::String& host, bool noKeepAlive);
    void Disconnect(int timeoutMs, bool notify);
    bool IsConnected() const;

    bool Send(const juce::OSCMessage& message) override;
    bool Send(const juce::OSCBundle& bundle) override;
};

} // namespace Osc
