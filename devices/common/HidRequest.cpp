#include "devices/common/HidRequest.h"

#include "common/Clock.h"
#include "engine/HidDevices.h"
#include "engine/UsbVendorIds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <mutex>

namespace hidrequest {

namespace {

// link: the unit's, null when it is not listed; reportsBefore: its report
// count before the request went out, so a wait that met no report at all
// marks it unanswering.
bool awaitReply(std::uint8_t command, std::uint8_t* reply, std::size_t count, int deviceId, HidDevices& devices,
                int timeoutMs, std::size_t* replyLength, HidUnitLink* link, std::uint64_t reportsBefore,
                std::optional<std::uint8_t> requestReportId)
{
    Clock& clock = devices.clock();
    const std::int64_t start = clock.nowMs();
    for (;;)
    {
        // Taken before the queue is looked at, so a report arriving meanwhile ends the wait below.
        const std::uint64_t seen = link != nullptr ? link->replies.count() : 0;
        // Unsigned, as a wrapped clock reading must still end the wait.
        const auto elapsed = static_cast<std::uint32_t>(clock.nowMs() - start);
        if (timeoutMs <= 0)
            return false;
        if (elapsed >= static_cast<std::uint32_t>(timeoutMs))
        {
            if (link != nullptr)
                link->noteMissed(reportsBefore, command, requestReportId);
            return false;
        }

        // Without room for the echo, the command byte is still looked at.
        std::uint8_t echoOnly = 0;
        std::uint8_t* const target = count > 0 ? reply : &echoOnly;
        target[0] = 0;
        std::uint8_t reportId = 0;
        std::size_t length = 0;
        // An empty report carries no echo, not even of command 0.
        if (devices.Read(deviceId, reportId, target, std::max<std::size_t>(count, 1), &length) && length > 0
            && target[0] == command)
        {
            if (replyLength != nullptr)
                *replyLength = length;
            return true;
        }
        if (link == nullptr || link->gone() || !devices.Contains(deviceId))
            return false;
        // Known to be silent (or in doubt, for a command it never answered):
        // the failure its time-out would bring, now.
        if (link->endsAtOnce(command, requestReportId))
        {
            link->noteEndedAtOnce();
            return false;
        }
        clock.waitMs(link->replies, seen, static_cast<int>(static_cast<std::uint32_t>(timeoutMs) - elapsed));
    }
}

} // namespace

bool waitForReply(std::uint8_t command, std::uint8_t* reply, std::size_t count, int deviceId, HidDevices& devices,
                  int timeoutMs, std::size_t* replyLength)
{
    const auto link = devices.unitLink(deviceId);
    return awaitReply(command, reply, count, deviceId, devices, timeoutMs, replyLength, link.get(),
                      link ? link->reportCount() : 0, std::nullopt);
}

Reply exchange(HidDevices& devices, int deviceId, std::uint8_t reportId, const std::uint8_t* payload,
               std::size_t payloadLength, std::uint8_t* reply, std::size_t replyCount, int timeoutMs)
{
    Reply result;
    if (payload == nullptr || payloadLength == 0 || payloadLength > std::numeric_limits<std::uint16_t>::max())
        return result;
    HidRequestLock lock(devices, deviceId);
    HidUnitLink* const link = lock.listed() ? lock.unit().get() : nullptr;
    const std::uint64_t before = link != nullptr ? link->reportCount() : 0;
    if (!devices.Write(deviceId, reportId, payload, static_cast<std::uint16_t>(payloadLength)))
        return result;
    if (replyCount > 0)
        std::memset(reply, 0, replyCount);
    result.answered = awaitReply(payload[0], reply, replyCount, deviceId, devices, timeoutMs, &result.length, link,
                                 before, reportId);
    // Judging reads only what reached the caller's buffer.
    result.length = std::min(result.length, replyCount);
    return result;
}

bool sendOnly(HidDevices& devices, int deviceId, std::uint8_t reportId, const std::uint8_t* payload,
              std::size_t payloadLength)
{
    if (payloadLength > std::numeric_limits<std::uint16_t>::max())
        return false;
    HidRequestLock lock(devices, deviceId);
    return devices.Write(deviceId, reportId, payload, static_cast<std::uint16_t>(payloadLength));
}

std::optional<std::uint8_t> usbMicrophoneReportId(HidDevices& devices, int deviceId)
{
    const auto info = devices.GetDeviceInfo(deviceId);
    if (!info || info->vendorId != makerUsbVendorId)
        return std::nullopt;
    switch (info->productId)
    {
        case 21: case 26: case 28: case 51: case 53: case 58: case 60: case 62: case 74: case 76: case 84:
            return std::uint8_t { 8 };
        case 35:
            return std::uint8_t { 10 };
        default:
            return std::nullopt;
    }
}

namespace {

Reply usbMicrophoneExchange(HidDevices& devices, int deviceId, std::uint8_t command, std::uint8_t second,
                            std::uint8_t value, std::uint8_t* reply27, int timeoutMs)
{
    const auto reportId = usbMicrophoneReportId(devices, deviceId);
    if (!reportId)
        return {};
    std::array<std::uint8_t, usbMicrophonePayload> payload {};
    payload[0] = command;
    payload[1] = second;
    payload[2] = value;
    return exchange(devices, deviceId, *reportId, payload.data(), payload.size(), reply27, usbMicrophonePayload,
                    timeoutMs);
}

} // namespace

bool usbMicrophoneWrite(HidDevices& devices, int deviceId, std::uint8_t command, std::uint8_t value,
                        std::uint8_t* reply27, int timeoutMs)
{
    return usbMicrophoneExchange(devices, deviceId, command, 0, value, reply27, timeoutMs).answered;
}

bool usbMicrophoneRead(HidDevices& devices, int deviceId, std::uint8_t command, std::uint8_t& value,
                       std::uint8_t* reply27, int timeoutMs)
{
    const Reply r = usbMicrophoneExchange(devices, deviceId, command, 1, 0, reply27, timeoutMs);
    if (!r.acknowledged(reply27) || !r.reaches(3))
        return false;
    value = reply27[2];
    return true;
}

} // namespace hidrequest

namespace {

constexpr std::uint8_t updateChannelReport = 1;
constexpr std::size_t updateChannelLength = 16;

bool updateChannelCommand(std::uint8_t command, std::uint8_t value, int deviceId, int timeoutMs, HidDevices& devices,
                          std::uint8_t* reply16)
{
    std::array<std::uint8_t, updateChannelLength> payload {};
    payload[0] = command;
    payload[1] = value;
    if (command == 'R' || command == 'Y' || command == 'Z')
        return hidrequest::sendOnly(devices, deviceId, updateChannelReport, payload.data(), payload.size());
    const auto r = hidrequest::exchange(devices, deviceId, updateChannelReport, payload.data(), payload.size(), reply16,
                                        updateChannelLength, timeoutMs);
    return r.acknowledged(reply16);
}

} // namespace

bool sendWirelessUpdateCommand(std::uint8_t command, int deviceId, int timeoutMs, HidDevices& devices,
                               std::uint8_t* reply16)
{
    return updateChannelCommand(command, 0, deviceId, timeoutMs, devices, reply16);
}

bool sendWirelessUpdateCommandWithValue(std::uint8_t command, std::uint8_t value, int deviceId, int timeoutMs,
                                        HidDevices& devices, std::uint8_t* reply16)
{
    return updateChannelCommand(command, value, deviceId, timeoutMs, devices, reply16);
}

void SendWirelessModeCommand(int deviceId, HidDevices& devices, bool on, bool flag)
{
    HidDeviceHandle handle(devices, deviceId);
    std::array<std::uint8_t, updateChannelLength> reply {}; // per call: callers may run on several threads
    sendWirelessUpdateCommandWithValue(on ? 'Y' : 'N', flag ? 0 : 1, deviceId, 2000, devices, reply.data());
}

bool QueryWirelessPowerToggle(int deviceId, std::uint8_t& value, HidDevices& devices)
{
    HidDeviceHandle handle(devices, deviceId);
    std::array<std::uint8_t, updateChannelLength> reply {};
    std::array<std::uint8_t, updateChannelLength> payload {};
    payload[0] = 'B';
    const auto r = hidrequest::exchange(devices, deviceId, updateChannelReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), 2000);
    if (!r.acknowledged(reply.data()) || !r.reaches(3))
        return false;
    value = reply[2];
    return true;
}

bool SendWirelessQCommand(int id, HidDevices& devices)
{
    HidDeviceHandle handle(devices, id);
    std::array<std::uint8_t, 8> payload {};
    payload[0] = 'Q';
    return hidrequest::sendOnly(devices, id, updateChannelReport, payload.data(), payload.size());
}
