/*
 * Mirrors a console's state tree over one active connection at a time. Console bytes come in
 * through the current connection's onMessage, are checked and applied in handleSyncMessage, and a
 * full sync swaps in a new tree and Sync before change listeners are told asynchronously. Local
 * edits leave through Sync::stateChanged and SendBytes. startComms requests a full tree; until one
 * is installed, synced is false and edits are not sent.
 */
#include "sync/tree/SyncTree.h"

#include "common/ThreadChecks.h"

#include <cstring>

void SyncTree::Sync::stateChanged(const void* data, size_t size)
{
    // Nothing leaves before the console's tree is installed.
    if (owner.CanSend() && !owner.synced)
        return;
    // The echo of the change being applied from the console.
    if (size == lastReceived.getSize() && std::memcmp(data, lastReceived.getData(), size) == 0)
        return;
    owner.SendBytes(data, size);
}

void SyncTree::addChangeListener(juce::ChangeListener* listener)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (listener == nullptr || changeListenerSlots.count(listener) != 0)
        return;
    // The slot is the index that push_back is about to fill, so it is taken first.
    changeListenerSlots.emplace(listener, changeListeners.size());
    changeListeners.push_back(listener);
}

void SyncTree::removeChangeListener(juce::ChangeListener* listener)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto found = changeListenerSlots.find(listener);
    if (found == changeListenerSlots.end())
        return;
    // Leaving a hole keeps the other listeners' slots, and the index of a running notification
    // loop, valid.
    changeListeners[found->second] = nullptr;
    changeListenerSlots.erase(found);
    ++holes;
    // Compacting waits until half the entries are holes, so removal stays constant on average:
    // with 10 listeners, the fifth removal moves the remaining 5. During a notification it would
    // shift listeners under the loop's index, so a later removal does it.
    if (calling > 0 || holes * 2 < changeListeners.size())
        return;
    std::size_t kept = 0;
    for (auto* l : changeListeners)
        if (l != nullptr)
        {
            changeListenerSlots[l] = kept;
            changeListeners[kept++] = l;
        }
    changeListeners.resize(kept);
    holes = 0;
}

void SyncTree::sendSynchronousChangeMessage()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    cancelPendingUpdate();
    // The last added first, as JUCE's lists call. Those added meanwhile have
    // bound to the new tree already; those removed meanwhile are not called.
    ++calling;
    for (std::size_t i = changeListeners.size(); i-- > 0;)
        if (auto* l = changeListeners[i])
            l->changeListenerCallback(nullptr);
    // A count, not a flag, since a callback may notify again while the outer loop still runs.
    --calling;
}

SyncMultiClient::SyncMultiClient() = default;

SyncMultiClient::~SyncMultiClient()
{
    // Connections may outlive the client (device objects share them).
    for (auto& c : connections)
    {
        c->onConnected = nullptr;
        c->onDisconnected = nullptr;
        c->onMessage = nullptr;
    }
    // Sync calls SendBytes through its owner, so it has to go while this class's override still
    // exists.
    sync.reset();
}

void SyncMultiClient::addConnection(std::shared_ptr<Connection> connection)
{
    if (connection == nullptr)
        return;
    const size_t index = connections.size();
    connections.push_back(connection);
    usable.push_back(false);
    // Both handlers are in place before SetActive, so a connection reported from within that call
    // is not missed. The captured index stays right because connections are only ever appended.
    connection->onConnected = [this, index] { connectionUsable(index); };
    connection->onDisconnected = [this, index] { connectionLost(index); };
    connection->SetActive(true);
}

void SyncMultiClient::connectionUsable(size_t index)
{
    usable[index] = true;
    if (!active)
        startComms(index);
}

void SyncMultiClient::connectionLost(size_t index)
{
    // Cleared first, so the failover search in stopComms passes over this connection.
    usable[index] = false;
    stopComms();
}

void SyncMultiClient::startComms(size_t index)
{
    if (index >= connections.size() || !usable[index])
        return;
    if (active)
    {
        if (index == current)
            return;
        // Holds for one stop only: stopComms sets it back and returns before its search, which
        // could otherwise start a different connection than the one asked for.
        failoverOnStop = false;
        stopComms();
    }

    connections[index]->onMessage = [this](const juce::MemoryBlock& m) { handleSyncMessage(m); };
    current = index;
    active = true;
    connections[index]->Send(juce::MemoryBlock(syncwire::fullSyncRequest.data(), syncwire::fullSyncRequest.size()));
}

void SyncMultiClient::stopComms()
{
    synced = false;
    if (!active)
        return;

    listeners.call([](Listener& l) { l.OnCommsStopped(); });
    if (current < connections.size())
        connections[current]->onMessage = nullptr;
    // Must be false before the search below, or startComms would take the failover for a switch
    // and stop again.
    active = false;

    if (!failoverOnStop)
    {
        failoverOnStop = true;
        return;
    }
    for (size_t i = 0; i < usable.size(); ++i)
    {
        if (usable[i])
        {
            startComms(i);
            break;
        }
    }
}

void SyncMultiClient::SendBytes(const void* data, size_t size)
{
    if (!active || current >= connections.size())
        return;
    connections[current]->Send(juce::MemoryBlock(data, size));
}

void SyncMultiClient::reject(syncwire::Verdict why)
{
    ++rejectedMessages;
    lastRejection = why;
}

void SyncMultiClient::handleSyncMessage(const juce::MemoryBlock& message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto* bytes = static_cast<const std::uint8_t*>(message.getData());
    const size_t size = message.getSize();

    // An empty message has no type byte to read.
    if (size == 0)
    {
        reject(syncwire::Verdict::empty);
        return;
    }

    if (syncwire::isFullSyncRequest(bytes, size))
    {
        // The whole tree goes out through Sync::stateChanged, so this request too gets no answer
        // while synced is false.
        if (sync != nullptr)
            sync->sendFullSyncCallback();
        return;
    }

    // JUCE's decoders trust every count and recurse without limit; only
    // messages they read exactly to their end get to them.
    if (const auto verdict = syncwire::validateMessage(bytes, size); verdict != syncwire::Verdict::ok)
    {
        reject(verdict);
        return;
    }

    const bool isFullSync = bytes[0] == static_cast<std::uint8_t>(syncwire::ChangeType::fullSync);
    if (sync != nullptr && !isFullSync)
        sync->lastReceived = message;

    // The copy shares the mirror's data, so a partial change edits the mirror in place. A full
    // sync only points the handle at a new tree, leaving the old one to compare with and to keep
    // if reading fails.
    juce::ValueTree handle = tree;
    juce::ValueTreeSynchroniser::applyChange(handle, bytes, size, nullptr);

    if (isFullSync)
    {
        // A tree that could not be read must never replace the mirror.
        if (!handle.isValid())
            reject(syncwire::Verdict::nullTree);
        else if (handle != tree)
        {
            tree = handle;
            sync.reset();
            sync = std::make_unique<Sync>(tree, *this);
            synced = true;
            sendChangeMessage();
        }
    }

    // Left set, it would also swallow a later local edit that happens to encode to the same bytes.
    if (sync != nullptr)
        sync->lastReceived.reset();
}
