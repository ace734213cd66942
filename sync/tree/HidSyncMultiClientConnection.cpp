#include "sync/tree/HidSyncMultiClientConnection.h"

#include "common/ThreadChecks.h"
#include "engine/HidDevices.h"

namespace {

// Asks a thread to end and waits for it, however long its current turn takes.
// Never kills it: a thread killed inside HidDevices::Write or Read would
// leave the device table's mutex locked and every later exchange deadlocked.
// The wait is bounded by the thread's own waits (at most 10 ms receiving,
// 100 ms transmitting) and by the backend's write time-out.
void endAndJoin(juce::Thread& thread)
{
    thread.signalThreadShouldExit();
    thread.notify();
    thread.waitForThreadToExit(-1);
}

} // namespace

HidSyncMultiClientConnection::HidSyncMultiClientConnection(HidDevices& devices, int id, Clock& c)
    : deviceId(id), hidDevices(devices), clock(c), transmitThread(*this), receiveThread(*this)
{
}

HidSyncMultiClientConnection::~HidSyncMultiClientConnection()
{
    endAndJoin(receiveThread);
    endAndJoin(transmitThread);
    cancelPendingUpdate();
}

void HidSyncMultiClientConnection::Send(juce::MemoryBlock message)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!hidDevices.Contains(deviceId))
    {
        chunksDropped += syncwire::chunkCount(message.getSize());
        return;
    }
    syncwire::cutMessage(static_cast<const std::uint8_t*>(message.getData()), message.getSize(),
                         [this](const std::uint8_t* chunk) { queueForTransmission(chunk); });
}

void HidSyncMultiClientConnection::queueForTransmission(const std::uint8_t* chunk)
{
    {
        std::lock_guard<std::mutex> lock(transmitMutex);
        if (transmitQueue.size() >= maxQueuedChunks)
        {
            ++chunksDropped;
            return;
        }
        Chunk& c = transmitQueue.emplace_back();
        std::copy(chunk, chunk + syncwire::chunkSize, c.begin());
    }
    transmitThread.notify();
}

void HidSyncMultiClientConnection::joinThreads()
{
    // A thread told to exit may still be finishing its turn; starting it
    // again before it has ended would silently fail.
    endAndJoin(receiveThread);
    endAndJoin(transmitThread);
}

void HidSyncMultiClientConnection::Start()
{
    joinThreads();
    reader.reset();
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        receiveQueue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(transmitMutex);
        transmitQueue.clear();
    }
    cancelPendingUpdate();
    transmitThread.startThread(juce::Thread::Priority::high);
    receiveThread.startThread(juce::Thread::Priority::high);
    if (onConnected)
        onConnected();
}

void HidSyncMultiClientConnection::Stop()
{
    transmitThread.signalThreadShouldExit();
    transmitThread.notify();
    receiveThread.signalThreadShouldExit();
    cancelPendingUpdate();
    if (onDisconnected)
        onDisconnected();
}

void HidSyncMultiClientConnection::TransmitThread::run()
{
    while (!threadShouldExit())
    {
        std::optional<Chunk> chunk;
        {
            std::lock_guard<std::mutex> lock(owner.transmitMutex);
            if (!owner.transmitQueue.empty())
            {
                chunk = owner.transmitQueue.front();
                owner.transmitQueue.pop_front();
                owner.sendingChunk = true;
            }
        }
        if (chunk)
        {
            // Every queued chunk goes out back to back; waiting between
            // chunks would make a full tree take tens of seconds.
            if (owner.hidDevices.Write(owner.deviceId, outputReportId, chunk->data(), static_cast<std::uint16_t>(chunk->size())))
                ++owner.chunksWritten;
            else
                ++owner.chunksDropped;
            owner.sendingChunk = false;
            continue;
        }
        wait(100);
    }
}

void HidSyncMultiClientConnection::ReceiveThread::run()
{
    std::array<std::uint8_t, syncwire::chunkSize> buffer {};
    while (!threadShouldExit())
    {
        std::uint8_t reportId = 0;
        buffer.fill(0);
        size_t length = 0;
        // Raised before the read, so that a chunk is never out of the
        // device's queue and not yet in ours unseen.
        owner.takingChunk = true;
        const bool read = owner.hidDevices.Read(owner.deviceId, reportId, buffer.data(), buffer.size(), &length);
        // Another report of the device is consumed and dropped.
        if (read && reportId == inputReportId)
        {
            ++owner.chunksReceived;
            bool queued = false;
            {
                std::lock_guard<std::mutex> lock(owner.receiveMutex);
                if (owner.receiveQueue.size() < maxQueuedChunks)
                {
                    owner.receiveQueue.push_back({ buffer, owner.clock.nowMs() });
                    queued = true;
                }
            }
            if (queued)
                owner.triggerAsyncUpdate();
            else
                ++owner.chunksDropped;
        }
        owner.takingChunk = false;
        if (read)
            continue;
        // Nothing queued. A device that has gone gets a longer pause
        // instead of a spin until the link is stopped.
        wait(owner.hidDevices.Contains(owner.deviceId) ? 1 : 10);
    }
}

void HidSyncMultiClientConnection::handleAsyncUpdate()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (;;)
    {
        ReceivedChunk chunk;
        {
            std::lock_guard<std::mutex> lock(receiveMutex);
            if (receiveQueue.empty())
                return;
            chunk = receiveQueue.front();
            receiveQueue.pop_front();
        }
        switch (reader.feed(chunk.bytes.data(), chunk.bytes.size(), chunk.atMs))
        {
            case Joiner::Result::complete: deliver(reader.takeMessage()); break;
            case Joiner::Result::rejected: ++lengthsRejected; break;
            case Joiner::Result::pending: break;
        }
    }
}

void HidSyncMultiClientConnection::deliver(const juce::MemoryBlock& message)
{
    ++messagesDelivered;
    if (onMessage)
        onMessage(message);
}

HidSyncMultiClientConnection::Stats HidSyncMultiClientConnection::getStats() const
{
    Stats s;
    s.chunksWritten = chunksWritten.load();
    s.chunksDropped = chunksDropped.load();
    s.chunksReceived = chunksReceived.load();
    s.lengthsRejected = lengthsRejected;
    s.messagesDelivered = messagesDelivered;
    s.partialsTimedOut = reader.staleDrops();
    {
        std::lock_guard<std::mutex> lock(transmitMutex);
        s.chunksPending = transmitQueue.size() + (sendingChunk ? 1 : 0);
    }
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        s.chunksPending += receiveQueue.size() + (takingChunk ? 1 : 0);
    }
    if (const auto input = hidDevices.GetInputStats(deviceId))
        s.chunksPending += input->unread;
    return s;
}
