// The Zarnex processing chain of one input of a USB microphone or the
// interface: the four processor records, read from the unit when it becomes
// the target, and each processor sent again whenever its record changes.
//
// Older firmware takes a whole processor in one block message with 16.16
// values; newer firmware one parameter per message, with Q1.31 fractions and
// steps coded through the device-value tables. Product id and firmware
// version pick the generation.
//
// Threads: the properties, attaching and reading belong to the message
// thread. The macro worker sends to the attached unit from its own thread
// (SendToAttached); every send holds the chain's send lock from the look at
// what the unit holds to the end of its last exchange, so the two threads'
// sends never interleave and what the unit holds stays known.
#pragma once

#include "devices/usb/ZarnexTables.h"
#include "records/ZarnexParams.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

class HidDevices;
class HidDeviceHandle;

// What a product at a firmware version takes (version as
// major * 65536 + minor * 256 + patch); nothing at all for another vendor.
struct ZarnexGeneration
{
    bool chain = false;             // the chain is attached at all
    bool parameterMessages = false; // one parameter a message, else blocks
    bool compactValues = false;     // enhancer amounts and tune as one byte
    int compressorLayout = 0;       // what a compressor read answers: 0 none, 1 block, 2 parameter
    std::uint8_t reportId = 0;      // 0: no message goes out

    bool operator==(const ZarnexGeneration&) const = default;
};

ZarnexGeneration zarnexGeneration(std::uint16_t vendorId, std::uint16_t productId, std::uint32_t version);

class ZarnexFx
{
public:
    // The processing switch the device objects are built with.
    enum FxEnable : int
    {
        fxDisabled = 0,
        fxEnabled = 1,
    };

    static constexpr std::size_t messageLength = 28;
    static constexpr int replyTimeoutMs = 500;
    using Message = std::array<std::uint8_t, messageLength>;

    // tables must outlive the object.
    ZarnexFx(HidDevices& devices, int chainIndex, const ZarnexTables& tables = builtInZarnexTables());
    ~ZarnexFx();

    ZarnexFx(const ZarnexFx&) = delete;
    ZarnexFx& operator=(const ZarnexFx&) = delete;

    Property_Base<bool> active { false };
    // Set by the owner with setAlways, so the same id again re-attaches.
    Property_Base<int> targetId { -1 };
    AllAudioFxParams params;

    // Reads the whole chain from the target into params; stops at the first
    // failed exchange, leaving the processors not yet read as they were.
    void ReadAll();

    // Send one processor's record to the target: parameter devices get the
    // parameters that differ from what the unit is known to hold, block
    // devices the whole block when anything differs. True when the unit holds
    // the record (acknowledged, or nothing to send).
    bool SendCompressor(const CompressorParams& record);
    bool SendNoiseGate(const NoiseGateParams& record);
    bool SendAirglow(const AirglowParams& record);
    bool SendDeepwell(const DeepwellParams& record);

    // The same from any thread, to the unit the chain is attached to (read
    // and followed); nothing is sent, and false answered, while it is not.
    bool SendToAttached(const CompressorParams& record);
    bool SendToAttached(const NoiseGateParams& record);
    bool SendToAttached(const AirglowParams& record);
    bool SendToAttached(const DeepwellParams& record);

    // One request to the target and its reply within 500 ms: true when the
    // echo carries 'A'. Nothing is sent where the target takes no messages.
    bool Exchange(const Message& request, Message& reply);

    // The target's generation; all false while it takes no chain.
    bool UsesParameterMessages() const;
    bool UsesCompactValues() const;
    ZarnexGeneration TargetGeneration() const;

    // Slots of active and targetId.
    void OnActiveChanged(bool on);
    void OnTargetChanged(int id);

    const int chainIndex; // 0 first chain, 1 the interface's second

private:
    struct Wire;
    template <typename T>
    struct Image
    {
        T record {};
        bool valid = false;
    };

    std::optional<Wire> wire() const;
    std::optional<Wire> wireFor(int id) const;
    std::optional<Wire> attachedWire() const;
    // Under sendLock.
    bool sendCompressorTo(const Wire& w, const CompressorParams& record);
    bool sendAirglowTo(const Wire& w, const AirglowParams& record);
    bool sendDeepwellTo(const Wire& w, const DeepwellParams& record);
    bool transact(const Wire& w, const Message& request, Message& reply, std::size_t replyEnd);
    bool readParameter(const Wire& w, int processor, int index, Message& reply, std::size_t valueEnd);
    bool readCompressor(const Wire& w);
    bool readNoiseGate(const Wire& w);
    bool readAirglow(const Wire& w);
    bool readDeepwell(const Wire& w);
    bool sendNoiseGateTo(const Wire& w, const NoiseGateParams& record); // under sendLock
    std::uint8_t command(int processor) const;

    HidDevices& hidDevices;
    const ZarnexTables& tables;
    std::unique_ptr<HidDeviceHandle> handle;

    // What the unit holds, under sendLock.
    std::mutex sendLock;
    Image<CompressorParams> deviceCompressor;
    Image<NoiseGateParams> deviceNoiseGate;
    Image<AirglowParams> deviceAirglow;
    Image<DeepwellParams> deviceDeepwell;
    // The unit the chain is attached to, -1 while none: read by other threads.
    std::atomic<int> attachedId { -1 };

    // Last, so they go before anything they reach.
    sigslot::scoped_connection targetLink;
    sigslot::scoped_connection compressorLink;
    sigslot::scoped_connection noiseGateLink;
    sigslot::scoped_connection airglowLink;
    sigslot::scoped_connection deepwellLink;
};
