// A simulated wireless unit of the maker (receiver or transmitter on USB):
// a parameter store on report 9, the radio id on report 15 and the update
// channel's power toggle on report 1. Every scripted fault of
// RequestReplyModel applies to it.
//
// Reports it takes (bytes exclude the report id; replies are [command, 'A',
// data...], padded to the unit's input size):
//   report 9, a payload of 27 or 36 bytes (the unit's own size):
//     [c, 1, i]        -> [c, 'A', entry (c, i)]
//     [c, s, data...]  -> [c, 'A'], entry (c, s) = data  (any s but 1)
//   Entries hold payload - 2 bytes and answer zeros until written. Keying a
//   write by its second byte keeps both the plain writes [c, 0, data] and
//   the forwarded ones [13 + n, sub-command, data].
//   [21, 0, m]       -> Levelmate: entry (21, 0) = [m, level], the level
//                       m - 2 for an m of 2..32 (off at that manual level),
//                       else the level it held
//   With its clock running, entry (1, 0) (the clock, LE32) reads as set
//   plus the whole seconds since.
//   report 15: [0, 1] -> [0, 'A', 0, radio id LE32]  (the id in bytes 3..6)
//              [0, 0, 0, id LE32] -> [0, 'A'], the radio id set (unless the
//              unit is told to keep its id)
//   report 1:  'B' -> ['B', 'A', power toggle]; 'N' -> ['N', 'A'], toggle 0;
//              ['J', 1] with a reply scripted for 'J': the disk formatted
//              (its hook told) and answered;
//              'Y' sets the toggle to 1 and 'Q' does nothing; neither is
//              answered (the real unit restarts or switches to its disk).
//              any other command with a scripted reply -> [command, 'A', data]
//   Anything else goes unanswered.
//
// A subclass (a receiver with transmitters behind it) sees every request
// first through claim() and may answer it itself or leave it unanswered.
// Everything can be set and read from any thread, before or after plugging.
#pragma once

#include "tools/HidUnitModels.h"
#include "tools/SettingObserver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hidsim {

class WirelessUnit : public RequestReplyModel, public sim::ReportsSettings
{
public:
    static constexpr std::uint8_t parameterReport = 9;
    static constexpr std::uint8_t radioIdReport = 15;
    static constexpr std::uint8_t updateReport = 1;
    static constexpr std::size_t longPayload = 36;
    static constexpr std::size_t shortPayload = 27;
    static constexpr std::size_t textBytes = 22;
    static constexpr std::uint8_t clockCommand = 1;
    static constexpr std::uint8_t levelmateCommand = 21;
    static constexpr std::uint8_t formatCommand = 'J';

    // payloadBytes: 27 (old firmware) or 36; any other value is taken as 36.
    explicit WirelessUnit(std::size_t payloadBytes = longPayload);

    std::size_t payloadSize() const { return payload; }
    // Bytes one entry holds: the payload less the command and second byte.
    std::size_t entrySize() const { return payload - 2; }
    // On: report-9 requests of another length go unanswered (off by default).
    void setTakesOnlyItsPayloadLength(bool on);

    // Raw entries. Setters take up to entrySize() bytes, zero-filling the rest.
    std::vector<std::uint8_t> entry(std::uint8_t command, std::uint8_t index = 0) const;
    void setEntry(std::uint8_t command, const std::vector<std::uint8_t>& bytes, std::uint8_t index = 0);
    // The entry's first byte.
    std::uint8_t byte(std::uint8_t command, std::uint8_t index = 0) const;
    void setByte(std::uint8_t command, std::uint8_t value, std::uint8_t index = 0);
    // A little-endian uint32 at the start of the entry.
    std::uint32_t u32(std::uint8_t command, std::uint8_t index = 0) const;
    void setU32(std::uint8_t command, std::uint32_t value, std::uint8_t index = 0);
    // A 22-byte text entry: the bytes as given (at most 22, none added, so a
    // test may store 22 non-zero or non-ASCII bytes); read up to the first zero.
    std::string text(std::uint8_t command, std::uint8_t index = 0) const;
    void setText(std::uint8_t command, const std::string& bytes, std::uint8_t index = 0);

    // The report-9 writes the unit took, in order, as written (also those
    // a subclass answered).
    std::vector<std::vector<std::uint8_t>> parameterWrites() const;
    void clearParameterWrites();

    std::uint32_t radioId() const;
    void setRadioId(std::uint32_t id);
    // Off: radio-id writes are acknowledged but the id stays.
    void setRadioIdWritable(bool writable);

    // Report-1 commands other than 'B' and 'N' answer [command, 'A', data]
    // while a reply is scripted; std::nullopt ends it (unanswered again).
    void setUpdateReply(std::uint8_t command, std::optional<std::vector<std::uint8_t>> data);

    // On: the clock (entry (1, 0)) runs on from what it was last set to, as
    // a unit's own; off (the default) it holds what was set.
    void setClockRunning(bool on);

    // Told on the writer's thread, without the unit's locks, when the unit
    // formats its disk (['J', 1] on report 1, answered while a reply to 'J'
    // is scripted): what the disk holds goes.
    void onDiskFormat(std::function<void()> hook);

    // The byte 'B' answers; 'Y' sets it to 1, 'N' to 0.
    std::uint8_t powerToggle() const;
    void setPowerToggle(std::uint8_t value);

    // Every report-1 request that reached the unit, answered or not, as written.
    std::vector<std::vector<std::uint8_t>> updateRequests() const;
    void clearUpdateRequests();

protected:
    enum class Claim
    {
        pass,   // the store (and the channels above) handle it
        answer, // answered with claimed()'s bytes
        ignore, // not answered at all
    };
    // Called on the writer's thread, without any lock of this unit, first
    // for every request; a subclass may use the accessors above from here.
    // Keep it free of effects: claimed() is where a request changes state.
    virtual Claim claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    // The reply bytes after [command, 'A'] of a request claim() answered;
    // not called when a fault refuses or drops the request. No lock held.
    virtual std::vector<std::uint8_t> claimed(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    // Whether a report-9 request that claim() answered sets something (it is
    // logged and kept with parameterWrites()): by default any with a second
    // byte other than 1, the reads' mark.
    virtual bool claimedWrite(const std::vector<std::uint8_t>& request) const;

    bool answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request) final;
    std::vector<std::uint8_t> respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request) final;

private:
    using Key = std::pair<std::uint8_t, std::uint8_t>;
    using Instant = std::chrono::steady_clock::time_point;
    bool storeAnswers(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> storeReply(std::uint8_t reportId, const std::vector<std::uint8_t>& request);
    std::vector<std::uint8_t> entryLocked(Key key) const;
    // Stores an entry, the clock's with the moment it was set.
    void storeLocked(Key key, std::vector<std::uint8_t> bytes);
    // A request of the program's to the observer when it sets something: a
    // parameter (parameterWrite) or the radio id, and its bytes.
    void reportWrite(std::uint8_t reportId, const std::vector<std::uint8_t>& request, bool parameterWrite) const;

    const std::size_t payload;
    mutable std::mutex stateMutex;
    bool exactLength = false;
    std::map<Key, std::vector<std::uint8_t>> entries;
    bool clockRunning = false;
    Instant clockSetAt {};
    std::function<void()> diskFormatHook;
    std::vector<std::vector<std::uint8_t>> writes;
    std::uint32_t radio = 0;
    bool radioWritable = true;
    std::map<std::uint8_t, std::vector<std::uint8_t>> updateReplies;
    std::uint8_t toggle = 0;
    std::vector<std::vector<std::uint8_t>> updates;
    // claim()'s verdict on the request in hand, for respond(); calls for one
    // unit never overlap.
    Claim current = Claim::pass;
};

} // namespace hidsim
