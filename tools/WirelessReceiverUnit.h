// A simulated wireless receiver with two transmitter slots behind it: on top
// of WirelessUnit's own store it answers the through-addressed requests for
// transmitter n (0 or 1) from the slot's state. Every scripted fault of
// RequestReplyModel applies.
//
// Requests it takes itself (report 9 unless said; replies [c, 'A', data...]):
//   [11 + n, 1, 0]        -> the status record of transmitter n (layout below),
//                           cut to the unit's entry size (payload - 2) (counted)
//   [15 + n, 1, 0]        -> its name, 22 bytes
//   [15 + n, s, text]     -> name = text (up to the first zero), s != 1
//   [13 + n, sub, data]   -> a forwarded write, sub != 1:
//                             4 backup flag, 6 + n clock (LE32), 8 lav gain,
//                             23 lock-mute, 24 parameter 6, 26 LEDs,
//                             27 always flag, 29 marker flag,
//                             30 stop request (counted), 33 button flag;
//                           other subs are only logged
//   [22 + n, 0, m]        -> Levelmate: mode m as written, the level m - 2
//                           for an m of 2..32 (off at that level)
//   [41 + n, 0, v]        -> time-out switch (status byte 28 bit 0)
//   [43 + n, 0, v]        -> high-pass filter (status byte 28 bits 1-2)
//   [26 + n, 0, 0]        -> the presence command (counted)
//   [24 + n, 0, 0]        -> slot n unpaired: its transmitter leaves (kept
//                           aside), the slot's pairing state (entry 24 + n) 0
//   [24 + n, 0, 1]        -> pairing: state 1, and at the next read of it
//                           2 with the transmitter kept aside back (with
//                           none aside it stays 1)
//   [24 + n, 1, 0]        -> the pairing state
//   [81, n + 1, mode]     -> noise reduction (a write, whatever byte 1 holds)
//   [61, 0, u, code]      -> the command-61 LED code of unit u: 0 the
//                           receiver (entry 61, which [61, 1, 0] reads),
//                           1 + n transmitter n
//   report 1 ['U', n + 1] -> the smallest system's status: version word LE32
//                           (0 without a transmitter), three zero bytes,
//                           battery, LED code, noise-reduction mode
//   report 1 ['M', 3]     -> ['M', 'A']: the smallest system's pairing (its
//                           transmitters pair by being there)
// Each is answered even while the slot is empty (product 0). Everything
// else goes to WirelessUnit (the receiver's own parameters), but for a
// receiver that takes its firmware update (takeUpdates): the update
// channel's session and restart commands and the loader's and main image's
// reports go to its WirelessUpdateUnit, which restarts it into what it took.
//
// Status record, from reply byte 2: 0-3 serial LE32, 8-9 version LE16, 14
// lock-mute, 15 backup flag, 16 parameter 6, 17 always flag, 18 LEDs, 20
// marker flag, 21 lav gain, 22 battery, 23-24 product id LE16, 25 Levelmate
// mode, 26 button flag, 27 Levelmate level, 28 time-out (bit 0) and high-pass
// (bits 1-2); all other bytes zero.
//
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/WirelessUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hidsim {

class WirelessUpdateUnit;

class WirelessReceiverUnit : public WirelessUnit
{
public:
    static constexpr std::size_t statusBytes = 29;
    static constexpr std::uint8_t microStatusCommand = 'U';
    static constexpr std::uint8_t microPairingCommand = 'M';
    static constexpr std::uint8_t pairingCommand = 24; // + n
    static constexpr std::uint8_t noiseReductionCommand = 81;
    static constexpr std::uint8_t leds61Command = 61;

    struct Transmitter
    {
        std::uint32_t serial = 0;
        std::uint32_t version = 0;   // the status carries the low 16 bits, 'U' all 32
        std::uint16_t productId = 0; // 0: no transmitter in the slot
        std::string name;            // at most 22 bytes are kept
        std::uint8_t lockMute = 0;
        std::uint8_t backupFlag = 0;
        std::uint8_t parameter6 = 0;
        std::uint8_t alwaysFlag = 0;
        std::uint8_t leds = 0;
        std::uint8_t markerFlag = 0;
        std::uint8_t lavGain = 0;
        std::uint8_t battery = 0;
        std::uint8_t levelmateMode = 0;
        std::uint8_t buttonFlag = 0;
        std::uint8_t levelmateLevel = 0;
        std::uint8_t timeoutAndHighPass = 0; // bit 0 time-out, bits 1-2 high pass
        std::uint32_t clock = 0;
        std::uint8_t noiseReduction = 0;
        std::uint8_t ledCode = 0; // the smallest system's LED code ('U' byte 10)
    };

    explicit WirelessReceiverUnit(std::size_t payloadBytes = longPayload);

    // n outside 0..1 is ignored (reads answer an empty slot).
    Transmitter transmitter(int n) const;
    void setTransmitter(int n, const Transmitter& state);
    // The slot empties: product 0, every field zero.
    void removeTransmitter(int n);

    // The status record as the unit holds it, before it is cut to the entry size.
    std::array<std::uint8_t, statusBytes> statusRecord(int n) const;

    // Before it is plugged: its firmware update goes through updates, which
    // must run the image it is plugged with. With reportsPending it tells
    // of an unfinished update ('6' answers 1), as a unit to be updated
    // first, until it runs an image that an update brought; then it tells
    // its setting observer that image's version as its "firmware".
    void takeUpdates(std::shared_ptr<WirelessUpdateUnit> updates, bool reportsPending);
    std::shared_ptr<WirelessUpdateUnit> updates() const { return updater; }

    bool onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply) override;
    void onPlugged(Replier& reply) override;

    int presenceCommands(int n) const;
    // The reads of transmitter n's status record so far.
    int statusReads(int n) const;
    int stopRequests(int n) const;

protected:
    Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    std::vector<std::uint8_t> claimed(std::uint8_t reportId, const std::vector<std::uint8_t>& request) override;
    bool claimedWrite(const std::vector<std::uint8_t>& request) const override;

private:
    struct Slot
    {
        Transmitter state;
        Transmitter aside; // unpaired, in reach to pair again
        bool pairing = false;
        int presence = 0;
        int statusReads = 0;
        int stops = 0;
    };
    enum class Kind
    {
        none,
        status,
        nameRead,
        nameWrite,
        forwarded,
        levelmate,
        timeout,
        highPass,
        presence,
        noiseReduction,
        microStatus,
        pairingWrite,
        pairingRead,
        leds61,
        microPairing,
    };
    struct Target
    {
        Kind kind = Kind::none;
        int n = 0;
    };
    // Which transmitter request this is, if any.
    static Target targetOf(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    static std::array<std::uint8_t, statusBytes> recordOf(const Transmitter& t);
    void applyForwarded(Slot& slot, int n, std::uint8_t sub, const std::vector<std::uint8_t>& request);

    // After a report the updater took: what it runs now, if new, is told.
    void followUpdate();

    mutable std::mutex slotsMutex;
    std::array<Slot, 2> slots {};
    std::shared_ptr<WirelessUpdateUnit> updater; // set before plugging
    std::vector<std::uint8_t> running;           // the image the updater ran when last looked at (slotsMutex)
};

} // namespace hidsim
