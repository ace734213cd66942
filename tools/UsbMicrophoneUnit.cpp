/*
 * Keeps the state of a simulated microphone and turns each request into the data of its reply.
 * answers() and respond() both sort a request through channelOf(), which picks a channel from
 * report id, command byte and second byte; respond() then reads or changes the store through
 * microphoneReply() or zarnexReply(). The public getters and setters reach the same store, so all
 * of them take stateMutex, while the private helpers rely on their caller holding it. The mutex is
 * not recursive, so a helper must not call a public accessor. Writes are also described as text by
 * settingOf() and reported once the mutex is free.
 */
#include "tools/UsbMicrophoneUnit.h"

#include <algorithm>

namespace hidsim {

namespace {

constexpr std::uint16_t interfaceProduct = 35;

// Bytes beyond N are dropped and missing ones stay zero: with N = 25 and 4 bytes given, the last
// 21 are zero.
template <std::size_t N>
std::array<std::uint8_t, N> filled(const std::uint8_t* begin, const std::uint8_t* end)
{
    std::array<std::uint8_t, N> out {};
    std::copy_n(begin, std::min<std::size_t>(N, std::size_t(end - begin)), out.begin());
    return out;
}

// The request's bytes from offset on, as far as they go.
template <std::size_t N>
std::array<std::uint8_t, N> tail(const std::vector<std::uint8_t>& request, std::size_t offset)
{
    // A request that ends before offset gives all zeros. Without this check the distance handed to
    // filled() would be negative and turn into a huge count.
    if (request.size() <= offset)
        return {};
    return filled<N>(request.data() + offset, request.data() + request.size());
}

} // namespace

UsbMicrophoneUnit::UsbMicrophoneUnit(std::optional<std::uint16_t> productId) : product(productId) {}

std::uint8_t UsbMicrophoneUnit::setting(std::uint8_t command) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // A command of 14 or above reads as 0 instead of running past the array; setSetting() ignores
    // it in the same way.
    return command < commandCount ? settings[command] : 0;
}

void UsbMicrophoneUnit::setSetting(std::uint8_t command, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (command < commandCount)
        settings[command] = value;
}

std::uint8_t UsbMicrophoneUnit::macro(std::uint8_t index) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Needs no bounds check: an 8-bit index cannot leave the 256 entries.
    return macros[index];
}

void UsbMicrophoneUnit::setMacro(std::uint8_t index, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    macros[index] = value;
}

int UsbMicrophoneUnit::resetCount() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return resets;
}

void UsbMicrophoneUnit::setResetDefaults(std::map<std::uint8_t, std::uint8_t> s, std::map<std::uint8_t, std::uint8_t> m)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    resetSettings = std::move(s);
    resetMacros = std::move(m);
}

std::uint8_t UsbMicrophoneUnit::floatMode() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return floatModeByte;
}

void UsbMicrophoneUnit::setFloatMode(std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    floatModeByte = value;
}

void UsbMicrophoneUnit::setAnswersFloatMode(bool on)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    floatModeAnswered = on;
}

UsbMicrophoneUnit::ZarnexParameter UsbMicrophoneUnit::zarnexParameter(std::uint8_t command, std::uint8_t index) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Looks up with find() so that reading an entry never written does not create it.
    const auto it = parameters.find({ command, index });
    return it == parameters.end() ? ZarnexParameter {} : it->second;
}

void UsbMicrophoneUnit::setZarnexParameter(std::uint8_t command, std::uint8_t index,
                                           const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    parameters[{ command, index }] = filled<zarnexParameterBytes>(bytes.data(), bytes.data() + bytes.size());
}

// Takes no lock itself, since zarnexParameter() does. The lowest byte comes first: 0x10 0x27 0 0
// reads as 10000, and four bytes of 0xFF as -1.
std::int32_t UsbMicrophoneUnit::zarnexInt32(std::uint8_t command, std::uint8_t index) const
{
    const auto p = zarnexParameter(command, index);
    const std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                            | std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

void UsbMicrophoneUnit::setZarnexInt32(std::uint8_t command, std::uint8_t index, std::int32_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    // Creates a zeroed entry if there is none. In an existing entry only the first four bytes
    // change and the other 21 keep their values, unlike setZarnexParameter(), which replaces the
    // whole entry.
    auto& p = parameters[{ command, index }];
    const auto v = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k)
        p[std::size_t(k)] = std::uint8_t(v >> (8 * k));
}

UsbMicrophoneUnit::ZarnexBlock UsbMicrophoneUnit::zarnexBlock(std::uint8_t command) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return command < zarnexCommands ? blocks[command] : ZarnexBlock {};
}

void UsbMicrophoneUnit::setZarnexBlock(std::uint8_t command, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (command < zarnexCommands)
        blocks[command] = filled<zarnexBlockBytes>(bytes.data(), bytes.data() + bytes.size());
}

std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> UsbMicrophoneUnit::zarnexWrites() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return writes;
}

void UsbMicrophoneUnit::clearZarnexWrites()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    writes.clear();
}

// Needs stateMutex held, as it reads floatModeAnswered. Everything that passes here is within the
// array bounds the reply methods index with, so widening a condition means checking those too.
UsbMicrophoneUnit::Channel UsbMicrophoneUnit::channelOf(std::uint8_t reportId,
                                                        const std::vector<std::uint8_t>& request) const
{
    if (request.empty())
        return Channel::none;
    const std::uint8_t command = request[0];
    // A one-byte request counts as having a second byte of 0, which makes it a write of zeros for
    // the commands that can be written.
    const std::uint8_t second = request.size() > 1 ? request[1] : 0;
    const bool isInterface = product == interfaceProduct;
    // Product 35 takes these only on report 10, another known product only on report 8, and a unit
    // without a product on both. For product 35, [3, 1] on report 10 reads setting 3, while on
    // report 8 it goes unanswered.
    const bool microphoneReport = product ? reportId == (isInterface ? 10 : 8) : (reportId == 8 || reportId == 10);
    const bool zarnexReport = product ? reportId == (isInterface ? 6 : 4) : (reportId == 4 || reportId == 6);

    if (reportId == floatModeReport)
        return command == floatModeCommand && floatModeAnswered ? Channel::floatMode : Channel::none;
    // The reset is accepted whatever its second byte; other commands need 0 for a write or 1 for a
    // read, so [3, 2] goes unanswered.
    if (microphoneReport && command < commandCount && (command == resetCommand || second <= 1))
        return Channel::microphone;
    if (zarnexReport && command < zarnexCommands && second <= 3)
        return Channel::zarnex;
    return Channel::none;
}

bool UsbMicrophoneUnit::answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return channelOf(reportId, request) != Channel::none;
}

// Returns just the data part of the reply, which is empty for a write. The request is sorted again
// here, because answers() has released the mutex and the float-mode switch may have changed since.
std::vector<std::uint8_t> UsbMicrophoneUnit::respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    std::vector<std::uint8_t> reply;
    Channel channel = Channel::none;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        channel = channelOf(reportId, request);
        switch (channel)
        {
            case Channel::microphone: reply = microphoneReply(request); break;
            case Channel::floatMode: reply = { floatModeByte }; break;
            case Channel::zarnex: reply = zarnexReply(reportId, request); break;
            case Channel::none: break;
        }
    }
    // Runs after the locked block, so that an observer that reads the unit back through its
    // getters does not deadlock on stateMutex.
    if (const auto [what, value] = settingOf(channel, request); !what.empty())
        reportSetting(what, value);
    return reply;
}

// Works from the request alone and so needs no lock. [3, 0, 7] on the microphone channel gives
// "setting 3" and "7"; [3, 1] is a read and gives an empty pair, which respond() takes as nothing
// to report.
std::pair<std::string, std::string> UsbMicrophoneUnit::settingOf(Channel channel,
                                                                 const std::vector<std::uint8_t>& request)
{
    const auto at = [&](std::size_t i) { return i < request.size() ? request[i] : std::uint8_t(0); };
    const auto tailText = [&](std::size_t from, std::size_t count) {
        std::vector<std::uint8_t> bytes(count, 0);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = at(from + i);
        return sim::settingBytesText(bytes.data(), bytes.size());
    };
    const std::uint8_t command = at(0);
    if (channel == Channel::microphone)
    {
        if (command == resetCommand)
            return { "reset", "the reset defaults" };
        if (at(1) == 1)
            return {};
        if (command == macroCommand)
            return { "macro " + std::to_string(at(2)), std::to_string(at(3)) };
        return { "setting " + std::to_string(command), std::to_string(at(2)) };
    }
    if (channel == Channel::zarnex)
    {
        const auto processor = "processor " + std::to_string(command);
        if (at(1) == 0)
            return { processor + " block", tailText(2, zarnexBlockBytes) };
        if (at(1) == 2)
            return { processor + " parameter " + std::to_string(at(2)), tailText(3, zarnexParameterBytes) };
    }
    return {};
}

std::vector<std::uint8_t> UsbMicrophoneUnit::microphoneReply(const std::vector<std::uint8_t>& request)
{
    const auto at = [&](std::size_t i) { return i < request.size() ? request[i] : std::uint8_t(0); };
    const std::uint8_t command = at(0);
    const bool read = at(1) == 1;
    if (command == resetCommand)
    {
        // Counted even when no defaults are set. Settings and macros that the defaults do not name
        // keep their current values.
        ++resets;
        for (const auto& [c, v] : resetSettings)
            if (c < commandCount)
                settings[c] = v;
        for (const auto& [i, v] : resetMacros)
            macros[i] = v;
        return {};
    }
    if (command == macroCommand)
    {
        const std::uint8_t index = at(2);
        if (read)
            return { index, macros[index] };
        macros[index] = at(3);
        return {};
    }
    if (read)
        return { settings[command] };
    settings[command] = at(2);
    return {};
}

// channelOf() has already ensured a non-empty request, a command below 8 and a second byte of at
// most 3; indexing blocks directly and treating the default case as a parameter read depend on
// that.
std::vector<std::uint8_t> UsbMicrophoneUnit::zarnexReply(std::uint8_t reportId,
                                                         const std::vector<std::uint8_t>& request)
{
    const std::uint8_t command = request[0];
    const std::uint8_t sub = request.size() > 1 ? request[1] : 0;
    const std::uint8_t index = request.size() > 2 ? request[2] : 0;
    switch (sub)
    {
        case 0: // block write
            // Block data starts at byte 2, right after the sub-command. A parameter write has its
            // index there, so its data starts at byte 3.
            blocks[command] = tail<zarnexBlockBytes>(request, 2);
            // Only writes arriving as requests are recorded; the setters change the store without
            // leaving an entry.
            writes.emplace_back(reportId, request);
            return {};
        case 1: // block read
            return { blocks[command].begin(), blocks[command].end() };
        case 2: // parameter write
            parameters[{ command, index }] = tail<zarnexParameterBytes>(request, 3);
            writes.emplace_back(reportId, request);
            return {};
        default: // parameter read
        {
            const auto it = parameters.find({ command, index });
            if (it == parameters.end())
                return std::vector<std::uint8_t>(zarnexParameterBytes, 0);
            return { it->second.begin(), it->second.end() };
        }
    }
}

} // namespace hidsim
