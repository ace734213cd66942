// The wireless units' loader channel: commands on output report 3 (16 bytes,
// a 12-byte reply with 'A' in byte 1), bulk data on output report 5 (1072
// bytes), paced by the unit's credit reports. It checks and writes radio and
// DSP image segments and uploads the RAM programs of the DSP path. Every
// command exchange and every data write holds the unit's request lock; the
// credit and acknowledgement waits run without it. Every wait
// and sleep goes through the table's clock. Not thread-safe: one updater
// thread uses one channel.
#pragma once

#include "update/firmware/ImageSegment.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class HidDevices;
namespace juce {
class InputStream;
}

namespace wirelessloader {

inline constexpr std::uint8_t commandReport = 3;
inline constexpr std::uint8_t dataReport = 5;
inline constexpr std::size_t commandBytes = 16;
inline constexpr std::size_t replyBytes = 12;
inline constexpr std::size_t dataReportBytes = 1072;
inline constexpr std::size_t dataBytesPerReport = 1070; // after the LE16 count
inline constexpr int commandTimeoutMs = 2000;
inline constexpr int creditWaitMs = 15000;
inline constexpr int acknowledgeWaitMs = 5000;
// The unit buffers at most this many bytes; each burst leaves the reserve free.
inline constexpr std::int64_t creditWindow = 15000;
inline constexpr std::int64_t windowReserve = 1000;
// Read from a credit report: 'C', ?, received LE32, written LE32, start LE32.
inline constexpr std::size_t creditReadBytes = 60;
inline constexpr std::size_t creditReportMinBytes = 14;
// A RAM program's length travels as 16 bits.
inline constexpr std::size_t maxProgramBytes = 0xFFFF;

// The bytes a credit report carries, and whether it lets the next burst go:
// it must be a whole credit report ('C', at least 14 bytes) for start or for
// address 0, 0 <= received - written < 15000 and 1001 <= written - sent +
// 15000 <= 15000, all in signed 64-bit so a hostile or stale report cannot
// wrap into a window. Answers the window, or nothing when it does not count.
std::optional<std::int64_t> creditWindowOf(const std::uint8_t* report, std::size_t reportLength, std::uint32_t start,
                                           std::uint64_t sent);

} // namespace wirelessloader

// Until limitMs have passed on the table's clock, takes the device's next
// queued input report (length bytes of it into buffer, byte 0 zeroed before
// each try; reportLength, when given, its own payload length): true when one
// was taken; false at the limit or at once when the device is no longer listed.
bool readReportWithin(std::uint8_t* buffer, std::uint8_t length, int deviceId, HidDevices& devices, int limitMs,
                      std::size_t* reportLength = nullptr);

// Waits up to 5000 ms for a report with 'A' in byte 1 and, when expect is
// 256 or more, the low byte of expect in byte 0 (below 256: any command);
// with a value, also that little-endian uint32 in bytes 2..5 (the report must
// reach them). Other reports are consumed. False at the end of the wait, or
// at once when the device is no longer listed.
bool awaitAcknowledge(HidDevices& devices, int deviceId, std::uint16_t expect,
                      std::optional<std::uint32_t> value = std::nullopt);

// Uploads a RAM program: [length LE16, the bytes, XOR of the bytes] in
// consecutive 1072-byte data reports (the last one zero-padded), then awaits
// any acknowledgement. False without sending anything for no program, an
// empty one, one of unknown length or over 65535 bytes, or one that cannot be
// read whole; false at the first failed write. The stream is read from 0.
bool sendLoaderBlob(std::unique_ptr<juce::InputStream>& program, HidDevices& devices, int deviceId);

class WirelessLoaderChannel
{
public:
    explicit WirelessLoaderChannel(HidDevices& devices, int deviceId = -1);

    WirelessLoaderChannel(const WirelessLoaderChannel&) = delete;
    WirelessLoaderChannel& operator=(const WirelessLoaderChannel&) = delete;

    // The unit every call below talks to.
    void setTarget(int deviceId) { target = deviceId; }
    int getTarget() const { return target; }

    // The reply of the last command; byte 1 'A' when accepted, data from byte
    // 2. Zero past what the unit sent.
    const std::array<std::uint8_t, wirelessloader::replyBytes>& loaderReply() const { return reply; }

    // [command, len data bytes, 0...] as report 3; true when acknowledged in
    // 2000 ms. len beyond the 15 bytes after the command sends nothing (false).
    bool sendLoaderCommand(std::uint8_t command, const std::uint8_t* data, int len);

    // Asks the unit for the CRC-32 of bytes.size() bytes of its flash from
    // address ('A' radio, 'V' DSP; a DSP range of odd length is checked with
    // one 0xFF more, added for the call only). matches tells whether it equals
    // that of bytes. False, matches untouched, when the command fails or its
    // reply is too short to carry a checksum.
    bool VerifySegment(std::uint32_t address, std::vector<std::uint8_t>& bytes, bool& matches, bool radio);

    // Announces the segment ('N' radio, 'P' DSP: start, length, flag1,
    // eraseOnly, flag3), streams its bytes paced by credit reports and awaits
    // the unit's acknowledgement of that command with the segment's start.
    // Unless eraseOnly, the segment's bytes are first padded with 0xFF to
    // whole pages in place, so a later VerifySegment covers the written range.
    // eraseOnly sends the segment's own page start and length (0 and 0 for an
    // empty segment: erase the radio image) and no data.
    bool WriteSegment(ImageSegment& segment, bool radio, std::uint8_t flag1, bool eraseOnly, std::uint8_t flag3);

private:
    bool streamSegment(std::uint32_t start, const std::vector<std::uint8_t>& bytes, std::size_t length);

    HidDevices& devices;
    int target = -1;
    std::array<std::uint8_t, wirelessloader::replyBytes> reply {};
    std::size_t replyLength = 0;
};
