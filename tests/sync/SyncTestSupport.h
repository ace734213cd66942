// Helpers for the sync tests: an in-process connection and tree installation.
#pragma once

#include "sync/SyncTree.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace synctest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const juce::MemoryBlock& m)
{
    const auto* p = static_cast<const std::uint8_t*>(m.getData());
    return Bytes(p, p + m.getSize());
}

inline juce::MemoryBlock fullSyncOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream m;
    m.writeByte(2);
    tree.writeToStream(m);
    return m.getMemoryBlock();
}

// A connection that records what the client sends and lets the test play the console.
struct RecordingConnection : SyncMultiClient::Connection
{
    void Send(juce::MemoryBlock message) override { sent.push_back(bytesOf(message)); }
    void SetActive(bool on) override { activeCalls.push_back(on); }
    void connect() { if (onConnected) onConnected(); }
    void disconnect() { if (onDisconnected) onDisconnected(); }
    bool deliver(const juce::MemoryBlock& m)
    {
        if (!onMessage)
            return false;
        onMessage(m);
        return true;
    }
    bool deliver(const Bytes& b) { return deliver(juce::MemoryBlock(b.data(), b.size())); }

    std::vector<Bytes> sent;
    std::vector<bool> activeCalls;
};

inline bool isRequest(const Bytes& b) { return b == Bytes { 0xAD, 0x10, 0xA7, 0xB0 }; }

// A client synced to tree over a recording connection.
struct SyncedClient
{
    explicit SyncedClient(const juce::ValueTree& tree)
    {
        client.addConnection(connection);
        connection->connect();
        connection->deliver(fullSyncOf(tree));
        connection->sent.clear();
    }
    SyncMultiClient client;
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
};

} // namespace synctest
