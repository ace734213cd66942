// The request and reply convention of the maker's units: the first payload
// byte of an output report is a command; the reply echoes it, most commands
// with 'A' in the next byte. The unit's request lock is held from the write
// to the end of the wait, so exchanges of all threads with one unit never
// interleave; a wait sleeps until a report of the unit arrives (or it
// leaves, or the time-out passes) and then looks at the unit's input ring.
// Times are taken from the table's clock.
//
// A unit that let a wait run to its time-out without sending anything, for a
// command it has answered before (or before it has answered anything), is
// marked unanswering (HidUnitLink): every later wait for it ends at once,
// failed as a time-out would have failed it, until a report of the unit
// arrives. A miss of a command it has never answered leaves it in doubt:
// only waits for commands it has never answered end at once. Requests are
// still written meanwhile, so a unit that comes back answers them and is
// taken as answering again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class HidDevices;
class HidUnitLink;

namespace hidrequest {

inline constexpr std::uint8_t acknowledge = 'A';

// The USB microphones' command payload: [command, 0, value] writes,
// [command, 1] reads answering reply byte 2.
inline constexpr std::size_t usbMicrophonePayload = 27;
inline constexpr int usbMicrophoneTimeoutMs = 2000;

// Takes the device's queued reports until one whose first payload byte is
// command arrives (its first count bytes then in reply, true) or timeoutMs
// have passed, the device is no longer listed or it is marked unanswering
// (false). Reports for other commands are taken and dropped. replyLength,
// when given, receives the report's own payload length (the bytes past it
// in reply are zero). The caller holds the unit's request lock.
bool waitForReply(std::uint8_t command, std::uint8_t* reply, std::size_t count, int deviceId, HidDevices& devices,
                  int timeoutMs, std::size_t* replyLength = nullptr);

struct Reply
{
    bool answered = false;  // an echo of the command came in time
    std::size_t length = 0; // the echo's own payload length, at most the bytes read
    // 'A' in byte 1, within the echo's own bytes.
    bool acknowledged(const std::uint8_t* reply) const { return answered && length >= 2 && reply[1] == acknowledge; }
    // The echo holds bytes up to (not including) end; a read taking bytes
    // past the echo's end has not been answered.
    bool reaches(std::size_t end) const { return answered && length >= end; }
};

// One exchange: payload (payloadLength bytes; the caller zero-fills it, byte 0
// the command) written as reportId under the unit's request lock, reply
// zeroed and awaited for timeoutMs (replyCount bytes). A failed write awaits
// nothing and answers an unanswered Reply. With a timeoutMs below 1 the
// report is sent and nothing is read. The caller judges the acknowledgement.
Reply exchange(HidDevices& devices, int deviceId, std::uint8_t reportId, const std::uint8_t* payload,
               std::size_t payloadLength, std::uint8_t* reply, std::size_t replyCount, int timeoutMs);

// Writes one report under the unit's request lock without awaiting anything.
bool sendOnly(HidDevices& devices, int deviceId, std::uint8_t reportId, const std::uint8_t* payload,
              std::size_t payloadLength);

// Report id of a USB microphone's commands: 8 for the products that take
// them there, 10 for the interface; nothing for another vendor or product or
// a device not listed.
std::optional<std::uint8_t> usbMicrophoneReportId(HidDevices& devices, int deviceId);

// The USB microphone write [command, 0, value]: true when the unit echoed the
// command in time (the acknowledgement is not judged). Nothing is sent where
// usbMicrophoneReportId answers nothing.
bool usbMicrophoneWrite(HidDevices& devices, int deviceId, std::uint8_t command, std::uint8_t value,
                        std::uint8_t* reply27, int timeoutMs = usbMicrophoneTimeoutMs);

// The USB microphone read [command, 1]: true with reply byte 2 in value when
// the echo carries 'A' and reaches byte 2 (a shorter echo fails); value
// untouched otherwise.
bool usbMicrophoneRead(HidDevices& devices, int deviceId, std::uint8_t command, std::uint8_t& value,
                       std::uint8_t* reply27, int timeoutMs = usbMicrophoneTimeoutMs);

} // namespace hidrequest

// --- the wireless units' update channel: report 1, 16 bytes [c, v, 0...] ---

// Writes [command, 0...]; 'R', 'Y' and 'Z' have no reply and succeed with the
// write; every other command succeeds on an acknowledged echo within timeoutMs.
bool sendWirelessUpdateCommand(std::uint8_t command, int deviceId, int timeoutMs, HidDevices& devices,
                               std::uint8_t* reply16);
bool sendWirelessUpdateCommandWithValue(std::uint8_t command, std::uint8_t value, int deviceId, int timeoutMs,
                                        HidDevices& devices, std::uint8_t* reply16);

// 'Y' (on) or 'N' (off), byte 1 = 0 when flag else 1; the result is dropped.
void SendWirelessModeCommand(int deviceId, HidDevices& devices, bool on, bool flag);
// 'B': value = reply byte 2 when acknowledged; untouched otherwise.
bool QueryWirelessPowerToggle(int deviceId, std::uint8_t& value, HidDevices& devices);

// Opens the unit, writes the one-byte command 'Q' (switch to the USB disk) as
// an 8-byte report 1 without awaiting a reply, releases it. True when written.
bool SendWirelessQCommand(int id, HidDevices& devices);
