// The video console's OSC endpoint.
#pragma once

#include "common/sigslot.h"

#include <juce_osc/juce_osc.h>

#include <mutex>

namespace Osc {

// An OSC endpoint; one that never emits is a silent connection.
class Connection
{
public:
    using Signal = sigslot::signal_base<std::recursive_mutex>;

    Connection() = default;
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sigslot::signal_base<std::recursive_mutex, juce::String> textReceived;
    sigslot::signal_base<std::recursive_mutex, juce::MemoryBlock> bytesReceived;
    sigslot::signal_base<std::recursive_mutex, juce::OSCBundle> bundleReceived;
    sigslot::signal_base<std::recursive_mutex, juce::OSCMessage> messageReceived;
    sigslot::signal_base<std::recursive_mutex, bool> connectionChanged;

    // True when the packet was handed to the transport.
    virtual bool Send(const juce::OSCMessage& message) = 0;
    virtual bool Send(const juce::OSCBundle& bundle) = 0;
};

// OSC over TCP to the console.
//
// Stand-in: the TCP transport comes with the remote-control link; until then
// open() fails, so the connection never connects and every send fails.
class TcpConnection final : public Connection
{
public:
    bool open(const juce::String& address);
    void close();
    bool isConnected() const { return false; }

    bool Send(const juce::OSCMessage&) override { return false; }
    bool Send(const juce::OSCBundle&) override { return false; }
};

} // namespace Osc
