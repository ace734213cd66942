// The program's copy of a console's state tree and the client that keeps it
// mirrored with the console over one of several connections.
#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "sync/wire/SyncWire.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class SyncTree : private juce::AsyncUpdater
{
public:
    // Turns every change of the tree into a message for the console, except
    // the echo of a change that is being applied from the console.
    class Sync : public juce::ValueTreeSynchroniser
    {
    public:
        Sync(const juce::ValueTree& tree, SyncTree& owner) : juce::ValueTreeSynchroniser(tree), owner(owner) {}
        void stateChanged(const void* data, size_t size) override;

        juce::MemoryBlock lastReceived;
        SyncTree& owner;
    };

    ~SyncTree() override = default;

    // Told, on the message thread after the message that installed it, of
    // each new full tree (the callback's argument is null). Every synced
    // property of every page listens, thousands of them: adding and removing
    // one takes constant time, where JUCE's list looks through all of them.
    // Message thread only.
    void addChangeListener(juce::ChangeListener* listener);
    void removeChangeListener(juce::ChangeListener* listener);
    // As JUCE's broadcaster: without listeners now, nobody is told later.
    void sendChangeMessage()
    {
        if (!changeListenerSlots.empty())
            triggerAsyncUpdate();
    }
    void sendSynchronousChangeMessage();

    virtual void SendBytes(const void* data, size_t size) = 0;
    virtual bool CanSend() = 0;

    // True from the installation of a full tree until comms stop.
    bool synced = false;
    // Invalid until the first full tree; replaced by every full sync.
    juce::ValueTree tree;
    std::unique_ptr<Sync> sync;

private:
    void handleAsyncUpdate() override { sendSynchronousChangeMessage(); }

    // In the order added; a removed one leaves a hole until no call runs.
    std::vector<juce::ChangeListener*> changeListeners;
    std::unordered_map<juce::ChangeListener*, std::size_t> changeListenerSlots;
    std::size_t holes = 0;
    int calling = 0;
};

class SyncTreeClient : public SyncTree
{
};

class SyncMultiClient : public SyncTreeClient
{
public:
    // One transport to one console. Calls onConnected when it can carry
    // messages, onDisconnected when it no longer can, and onMessage (on the
    // message thread) with each complete message received.
    class Connection
    {
    public:
        virtual ~Connection() = default;
        virtual void SetActive(bool) {}
        // Sends one complete message.
        virtual void Send(juce::MemoryBlock message) = 0;

        std::function<void()> onConnected;
        std::function<void()> onDisconnected;
        std::function<void(const juce::MemoryBlock&)> onMessage;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnCommsStopped() = 0;
    };

    SyncMultiClient();
    ~SyncMultiClient() override;

    void addConnection(std::shared_ptr<Connection> connection);
    const std::vector<std::shared_ptr<Connection>>& getConnections() const { return connections; }

    void startComms(size_t index);
    void stopComms();

    void SendBytes(const void* data, size_t size) override;
    bool CanSend() override { return true; }

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    // Applies one message from the console (message thread). Messages that
    // fail the structural check are dropped before JUCE decodes them.
    void handleSyncMessage(const juce::MemoryBlock& message);

    bool isActive() const { return active; }
    size_t getCurrent() const { return current; }
    bool isUsable(size_t index) const { return index < usable.size() && usable[index]; }

    // Messages dropped because they were empty or malformed, and the reason
    // for the last one (never their content: the tree holds secrets).
    size_t getRejectedMessageCount() const { return rejectedMessages; }
    syncwire::Verdict getLastRejection() const { return lastRejection; }

private:
    void connectionUsable(size_t index);
    void connectionLost(size_t index);
    void reject(syncwire::Verdict why);

    std::vector<std::shared_ptr<Connection>> connections;
    std::vector<bool> usable;
    size_t current = 0;
    bool active = false;
    juce::ListenerList<Listener> listeners;
    bool failoverOnStop = true;

    size_t rejectedMessages = 0;
    syncwire::Verdict lastRejection = syncwire::Verdict::ok;
};
