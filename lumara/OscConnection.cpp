/*
 * Implements a link that stays down: connecting fails, both sends refuse, and the logger writes
 * nothing.
 */
#include "lumara/OscConnection.h"

namespace Osc {

void Logger::Log(const juce::String&)
{
}

void Logger::LogMessage(const juce::OSCMessage&, bool)
{
}

void Logger::LogBundle(bool)
{
}

Connection::Connection()
{
}

TcpConnection::~TcpConnection() = default;

bool TcpConnection::Connect(const juce::String&, bool)
{
    // Listeners run inside this call, before the caller sees the false result.
    onStatus(Status::Disconnected);
    return false;
}

void TcpConnection::Disconnect(int, bool notify)
{
    // With notify false the call has no effect.
    if (notify)
        onStatus(Status::Disconnected);
}

bool TcpConnection::IsConnected() const
{
    return false;
}

bool TcpConnection::Send(const juce::OSCMessage&)
{
    return false;
}

bool TcpConnection::Send(const juce::OSCBundle&)
{
    return false;
}

} // namespace Osc
