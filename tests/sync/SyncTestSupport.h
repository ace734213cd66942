// Helpers for the sync tests: an in-process connection and tree installation.
#pragma once

#include "sync/tree/SyncTree.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/MessagePump.h"

#include <juce_data_structures/juce_data_structures.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// A console at the other end of a connection, played by JUCE's own
// ValueTreeSynchroniser: it answers the full-sync request with its tree,
// applies the program's messages with JUCE's decoder (without sending them
// back) and sends its own edits. Everything happens at once, on the calling
// thread.
struct JuceConsole : SyncMultiClient::Connection
{
    explicit JuceConsole(juce::ValueTree initial) : tree(std::move(initial)), synchroniser(*this, tree) {}

    void Send(juce::MemoryBlock message) override
    {
        const auto b = bytesOf(message);
        if (isRequest(b))
        {
            ++requests;
            synchroniser.sendFullSyncCallback();
            return;
        }
        fromProgram.push_back(b);
        applying = true;
        if (!juce::ValueTreeSynchroniser::applyChange(tree, message.getData(), message.getSize(), nullptr))
            ++refused;
        applying = false;
    }

    void connect()
    {
        if (onConnected)
            onConnected();
    }

    struct Synchroniser : juce::ValueTreeSynchroniser
    {
        Synchroniser(JuceConsole& o, const juce::ValueTree& t) : juce::ValueTreeSynchroniser(t), owner(o) {}
        void stateChanged(const void* data, size_t size) override
        {
            if (owner.applying || !owner.onMessage)
                return;
            ++owner.sentToProgram;
            owner.onMessage(juce::MemoryBlock(data, size));
        }
        JuceConsole& owner;
    };

    juce::ValueTree tree;
    Synchroniser synchroniser;
    bool applying = false;
    std::vector<Bytes> fromProgram; // the program's change messages, as JUCE decoded them
    size_t requests = 0;
    size_t refused = 0;
    size_t sentToProgram = 0;
};

// The program's messages the console decoded since the last look, once the
// program has come to rest: the loop runs in rounds, each until everything
// posted before it has run (the scheduled writes and what they set off),
// until a round sends nothing. nullopt when the loop does not come round or
// the program still sends after maxRounds rounds (a ping-pong).
inline std::optional<std::vector<Bytes>> drainProgram(JuceConsole& console, int maxRounds = 32)
{
    auto out = std::exchange(console.fromProgram, {});
    for (int round = 0; round < maxRounds; ++round)
    {
        if (!testing_support::pumpPosted())
            return std::nullopt;
        if (console.fromProgram.empty())
            return out;
        out.insert(out.end(), console.fromProgram.begin(), console.fromProgram.end());
        console.fromProgram.clear();
    }
    return std::nullopt;
}

// A client synced with a JuceConsole.
struct LinkedClient
{
    explicit LinkedClient(const juce::ValueTree& consoleTree) : console(std::make_shared<JuceConsole>(consoleTree))
    {
        client.addConnection(console);
        console->connect();
        console->fromProgram.clear();
    }
    SyncMultiClient client;
    std::shared_ptr<JuceConsole> console;
};

using testing_support::CommaLocale;

} // namespace synctest
