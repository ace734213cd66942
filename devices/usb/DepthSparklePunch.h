// The Depth, Sparkle and Punch macros of a microphone's processing: each
// change is written to the unit and, in simple mode, turned into processor
// parameters by a worker thread named "DepthSparklePunch".
//
// Threads: the Info, `active` and the processing records change on the
// message thread only. The slots queue the latest value of each macro in an
// atomic byte (255: nothing queued) and wake the worker. The worker takes
// the bytes, maps them onto a copy of the records as the message thread last
// stored them and sends the processors concerned to the unit through the
// chain (its exchanges never hold the message thread); then it posts the
// stores and waits for them to run before it takes the next bytes, so
// changes that arrive meanwhile are folded into one. A store maps the macro
// onto the record as it is when the store runs, so a page's edit made in
// between keeps its fields; the chain's send lock keeps what the unit holds
// known, and finding the record already there, the store's own send sends
// nothing more.
#pragma once

#include "platform/system/MessageThreadPoster.h"
#include "records/ZarnexParams.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class HidDevices;
class ZarnexFx;

class DepthSparklePunch : public DepthSparklePunchInfo
{
public:
    static constexpr const char* threadName = "DepthSparklePunch";

    // keepGateOff 1: every Punch change leaves the noise gate off. chain: the
    // Zarnex chain that params reach the unit through, which outlives this
    // object; without one the worker only stores.
    DepthSparklePunch(HidDevices& devices, Property_Base<int>& target, AllAudioFxParams& params, int keepGateOff,
                      ZarnexFx* chain = nullptr);
    // Message thread. Joins the worker without killing it: it leaves its
    // wait at once, and a send of its ends within one of the unit's time-outs.
    ~DepthSparklePunch();

    DepthSparklePunch(const DepthSparklePunch&) = delete;
    DepthSparklePunch& operator=(const DepthSparklePunch&) = delete;

    // Set by the owner when it attaches its unit, cleared when it detaches.
    Property_Base<bool> active { false };

    // Exchanges with the target (reply buffers per call). Reads answer true
    // with the byte; writes await the echo without judging it.
    bool ReadMacro(std::uint8_t index, std::uint8_t& out);
    bool ReadFlag(std::uint8_t command, std::uint8_t& out);
    void WriteMacro(std::uint8_t index, std::uint8_t value);
    void WriteFlag(std::uint8_t command, bool value);

private:
    static constexpr std::uint8_t nothingPending = 255;

    // The bytes one worker pass took; 255 where nothing was queued.
    struct Taken
    {
        std::uint8_t depth = nothingPending;
        std::uint8_t sparkle = nothingPending;
        std::uint8_t punch = nothingPending;
        bool any() const { return depth != nothingPending || sparkle != nothingPending || punch != nothingPending; }
    };

    void OnActiveChanged(bool on);
    void OnDepthChanged(unsigned char value);
    void OnSparkleChanged(unsigned char value);
    void OnPunchChanged(unsigned char value);
    void OnAdvancedChanged(bool value);
    void OnProcessingChanged(bool value);

    // The four processing records as one value.
    struct Records
    {
        CompressorParams compressor;
        NoiseGateParams noiseGate;
        AirglowParams airglow;
        DeepwellParams deepwell;
    };

    void queue(std::atomic<std::uint8_t>& pending, unsigned char value);
    void notify();
    void run();
    // Worker: the taken macros mapped onto the copy and sent through the chain.
    void send(const Taken& taken);
    // The records' fields the taken macros drive.
    void map(const Taken& taken, Records& records) const;
    // Message thread: the records' new values from their current ones.
    void store(const Taken& taken);

    HidDevices& hidDevices;
    Property_Base<int>& target;
    AllAudioFxParams& params;
    ZarnexFx* const chain;

    // The records as the message thread last stored them, for the worker.
    std::mutex copyMutex;
    Records copy; // guarded by copyMutex
    std::array<sigslot::scoped_connection, 4> copyLinks;

    std::atomic<std::uint8_t> pendingDepth { nothingPending };
    std::atomic<std::uint8_t> pendingSparkle { nothingPending };
    std::atomic<std::uint8_t> pendingPunch { nothingPending };
    const int keepGateOff;

    sigslot::scoped_connection depthLink;
    sigslot::scoped_connection sparkleLink;
    sigslot::scoped_connection punchLink;
    sigslot::scoped_connection advancedLink;
    sigslot::scoped_connection processingLink;

    std::mutex wakeMutex;
    std::condition_variable wake;
    bool notified = false;      // guarded by wakeMutex
    bool exitRequested = false; // guarded by wakeMutex
    bool storeRan = false;      // guarded by wakeMutex: the last post has run

    MessageThreadPoster poster;
    std::thread worker; // last: started once everything above exists
};
