// The console tree's messages over USB HID: output report 3 and input report
// 4, each one 255-byte chunk. Two threads move chunks between the device and
// two queues; cutting and joining happen on the message thread.
#pragma once

#include "common/Clock.h"
#include "sync/tree/SyncTree.h"
#include "sync/wire/SyncWire.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

class HidDevices;

class HidSyncMultiClientConnection : public SyncMultiClient::Connection, public juce::AsyncUpdater
{
public:
    static constexpr std::uint8_t outputReportId = 3;
    static constexpr std::uint8_t inputReportId = 4;
    // Queue bounds: one largest message and then some. Chunks beyond are
    // dropped (the join then fails the message check) rather than letting a
    // flooding or stalled peer take memory without limit.
    static constexpr size_t maxQueuedChunks = syncwire::defaultMaxMessageLength / syncwire::chunkSize + 1024;

    // The joiner's store: the block the client is handed, sized to the
    // announced length when a message starts and written as chunks arrive,
    // so a full tree is never copied once joined.
    class JoinedBlock
    {
    public:
        void clear() { written = 0; }
        void begin(std::size_t length)
        {
            // A larger block is allocated afresh: the old bytes need no move.
            if (length > block.getSize())
                block.reset();
            block.setSize(length, false);
        }
        void append(const std::uint8_t* data, std::size_t n)
        {
            std::memcpy(static_cast<std::uint8_t*>(block.getData()) + written, data, n);
            written += n;
        }
        void appendZeros(std::size_t n)
        {
            std::memset(static_cast<std::uint8_t*>(block.getData()) + written, 0, n);
            written += n;
        }
        void release()
        {
            block.reset();
            written = 0;
        }
        std::size_t size() const { return written; }
        // The whole message once the joiner reports it complete.
        const juce::MemoryBlock& message() const { return block; }
        // Hands the complete message over without copying it.
        juce::MemoryBlock take()
        {
            juce::MemoryBlock out;
            out.swapWith(block);
            written = 0;
            return out;
        }

    private:
        juce::MemoryBlock block;
        std::size_t written = 0;
    };
    using Joiner = syncwire::BasicChunkReassembler<JoinedBlock>;

    // The clock times the joiner: a half-joined message whose next chunk is
    // more than a second late is dropped (a chunk was lost).
    HidSyncMultiClientConnection(HidDevices& devices, int deviceId, Clock& clock = systemClock());
    ~HidSyncMultiClientConnection() override;

    HidSyncMultiClientConnection(const HidSyncMultiClientConnection&) = delete;
    HidSyncMultiClientConnection& operator=(const HidSyncMultiClientConnection&) = delete;

    int getDeviceId() const { return deviceId; }

    void Send(juce::MemoryBlock message) override;

    // Comms on: discards queued chunks and any half-joined message, runs both
    // threads (after the previous ones have ended) and reports connected.
    void Start();
    // Comms off: asks both threads to end and reports disconnected.
    void Stop();

    bool isRunning() const { return transmitThread.isThreadRunning() && receiveThread.isThreadRunning(); }

    struct Stats
    {
        std::uint64_t chunksWritten = 0;
        std::uint64_t chunksDropped = 0;   // device gone, queue full or failed write
        std::uint64_t chunksReceived = 0;
        std::uint64_t lengthsRejected = 0; // first chunks with length 0 or above the cap
        std::uint64_t messagesDelivered = 0;
        std::uint64_t partialsTimedOut = 0; // half-joined messages dropped as stale
        // Chunks on their way either way: queued or being written out, or
        // waiting in the device's input queue, being taken in or queued for
        // the message thread.
        std::size_t chunksPending = 0;
    };
    Stats getStats() const;

    void handleAsyncUpdate() override;

private:
    using Chunk = std::array<std::uint8_t, syncwire::chunkSize>;
    // A received chunk with its time of arrival, so the joiner's time-out does
    // not count time the message thread spent elsewhere.
    struct ReceivedChunk
    {
        Chunk bytes;
        std::int64_t atMs;
    };

    class TransmitThread : public juce::Thread
    {
    public:
        explicit TransmitThread(HidSyncMultiClientConnection& c) : juce::Thread("HidSyncTxThread"), owner(c) {}
        void run() override;

    private:
        HidSyncMultiClientConnection& owner;
    };

    class ReceiveThread : public juce::Thread
    {
    public:
        explicit ReceiveThread(HidSyncMultiClientConnection& c) : juce::Thread("HidSyncRxThread"), owner(c) {}
        void run() override;

    private:
        HidSyncMultiClientConnection& owner;
    };

    void queueForTransmission(const std::uint8_t* chunk);
    void deliver(const juce::MemoryBlock& message);
    void joinThreads();

    const int deviceId;
    HidDevices& hidDevices;
    Clock& clock;

    mutable std::mutex receiveMutex;
    std::deque<ReceivedChunk> receiveQueue;
    mutable std::mutex transmitMutex;
    std::deque<Chunk> transmitQueue;
    // A chunk between the queues and the device: sending from its leaving
    // the queue (under transmitMutex) until its write has returned, taking
    // from before a read until what it read is queued.
    std::atomic<bool> sendingChunk { false }, takingChunk { false };

    TransmitThread transmitThread;
    ReceiveThread receiveThread;

    Joiner reader;

    std::atomic<std::uint64_t> chunksWritten { 0 };
    std::atomic<std::uint64_t> chunksDropped { 0 };
    std::atomic<std::uint64_t> chunksReceived { 0 };
    std::uint64_t lengthsRejected = 0;
    std::uint64_t messagesDelivered = 0;
};
