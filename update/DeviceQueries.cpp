/*
 * Sends one-letter commands to a unit and reads the answer from the third byte of the reply. Each
 * request goes through ask, which holds its own device handle, so a battery check that needs both
 * commands takes two handles in turn. The flag queries clear their result first, so it is false
 * when no reply comes.
 */
#include "update/DeviceQueries.h"

#include "devices/HidRequest.h"
#include "engine/HidDevices.h"

namespace {

std::optional<std::vector<std::uint8_t>> ask(int id, std::uint8_t command, std::vector<std::uint8_t> arguments,
                                             HidDevices& devices, Clock& clock)
{
    HidDeviceHandle handle(devices, id);
    return hidrequest::request(devices, id, command, arguments, deviceQueryTimeoutMs, clock);
}

bool thirdByteSet(const std::vector<std::uint8_t>& reply)
{
    // A reply under three bytes counts as 0: not running for '6', but update required for '8'.
    return reply.size() > 2 && reply[2] != 0;
}

} // namespace

bool QueryOtaRunning(int id, bool& otaRunning, HidDevices& devices, Clock& clock)
{
    otaRunning = false;
    const auto reply = ask(id, '6', {}, devices, clock);
    if (!reply)
        return false;
    otaRunning = thirdByteSet(*reply);
    return true;
}

bool QueryFirmwareUpdateFlag(int id, bool& updateRequired, HidDevices& devices, Clock& clock)
{
    updateRequired = false;
    const auto reply = ask(id, '8', {}, devices, clock);
    if (!reply)
        return false;
    updateRequired = !thirdByteSet(*reply);
    return true;
}

bool CheckBatteryProfile(int id, HidDevices& devices, Clock& clock)
{
    const auto reply = ask(id, 'w', {}, devices, clock);
    if (!reply)
        return false;
    if (!thirdByteSet(*reply))
        return true;
    return ask(id, 'v', { 0 }, devices, clock).has_value();
}
