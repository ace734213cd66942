/*
 * Writes a command to a unit and, in request, polls its input for the echo, a refusal or the
 * deadline. Both entry points take requestMutex before calling writeCommand, so exchanges do not
 * interleave.
 */
#include "devices/HidRequest.h"

#include "engine/HidDevices.h"

#include <array>
#include <mutex>

namespace hidrequest {

namespace {

// The command report, arguments zero-padded to the command length; the caller
// holds the table's request mutex.
bool writeCommand(HidDevices& devices, int id, std::uint8_t command, const std::vector<std::uint8_t>& arguments)
{
    // Eight bytes hold the command and at most seven arguments; an eighth argument would be
    // dropped without an error.
    std::array<std::uint8_t, commandLength> out {};
    out[0] = command;
    for (std::size_t i = 0; i < arguments.size() && i + 1 < out.size(); ++i)
        out[i + 1] = arguments[i];
    return devices.Write(id, commandReport, out.data(), static_cast<std::uint16_t>(out.size()));
}

} // namespace

std::optional<std::vector<std::uint8_t>> request(HidDevices& devices, int id, std::uint8_t command,
                                                 const std::vector<std::uint8_t>& arguments, int timeoutMs,
                                                 Clock& clock)
{
    std::lock_guard<std::mutex> lock(devices.requestMutex);
    if (!writeCommand(devices, id, command, arguments))
        return std::nullopt;

    // Taken after the write, so time spent waiting for the mutex does not count against the
    // timeout.
    const auto deadline = clock.nowMs() + timeoutMs;
    std::array<std::uint8_t, 256> in {};
    for (;;)
    {
        std::uint8_t reportId = 0;
        std::size_t length = 0;
        while (devices.Read(id, reportId, in.data(), in.size(), &length))
        {
            // Caps the length at the 256-byte buffer, so the copy below cannot run past it.
            const std::size_t got = std::min(length, in.size());
            if (got >= 2 && in[0] == command && in[1] == acknowledge)
                return std::vector<std::uint8_t>(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(got));
            if (got >= 2 && in[0] == command)
                return std::nullopt; // refused
            // Anything else is some other traffic of the unit; keep waiting.
        }
        // Tested after the input is drained, so even a timeout of 0 reads at least once.
        if (clock.nowMs() >= deadline)
            return std::nullopt;
        clock.sleepMs(1);
    }
}

} // namespace hidrequest

bool SendWirelessQCommand(int id, HidDevices& devices)
{
    // Declared before the lock, so the unit is released after the mutex is unlocked.
    HidDeviceHandle handle(devices, id);
    std::lock_guard<std::mutex> lock(devices.requestMutex);
    return hidrequest::writeCommand(devices, id, 'Q', {});
}
