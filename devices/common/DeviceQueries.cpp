#include "devices/common/DeviceQueries.h"

#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr std::uint8_t updateChannelReport = 1;
constexpr std::size_t updateChannelLength = 16;

// Reply byte 2 of an acknowledged command, the unit held open meanwhile; a
// reply that ends before byte 2 answers nothing (its zero padding is no value).
// Each call has its own buffer, so queries on several threads do not share one.
std::optional<std::uint8_t> ask(int id, std::uint8_t command, HidDevices& devices)
{
    HidDeviceHandle handle(devices, id);
    std::array<std::uint8_t, updateChannelLength> payload {};
    payload[0] = command;
    std::array<std::uint8_t, updateChannelLength> reply {};
    const auto r = hidrequest::exchange(devices, id, updateChannelReport, payload.data(), payload.size(), reply.data(),
                                        reply.size(), deviceQueryTimeoutMs);
    if (!r.acknowledged(reply.data()) || !r.reaches(3))
        return std::nullopt;
    return reply[2];
}

} // namespace

bool QueryOtaRunning(int id, bool& otaRunning, HidDevices& devices)
{
    const auto byte = ask(id, '6', devices);
    if (!byte)
        return false;
    otaRunning = *byte != 0;
    return true;
}

bool QueryFirmwareUpdateFlag(int id, bool& flagSet, HidDevices& devices)
{
    const auto byte = ask(id, '8', devices);
    if (!byte)
        return false;
    flagSet = *byte == 0;
    return true;
}

bool CheckBatteryProfile(int id, HidDevices& devices)
{
    if (const auto byte = ask(id, 'w', devices); byte && *byte == 0)
        return true;
    HidDeviceHandle handle(devices, id);
    std::array<std::uint8_t, 16> reply {};
    return sendWirelessUpdateCommandWithValue('v', 0, id, deviceQueryTimeoutMs, devices, reply.data());
}
