#include "update/updaters/WirelessLoaderChannel.h"

#include "common/Clock.h"
#include "devices/common/HidRequest.h"
#include "engine/HidDevices.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::uint32_t readLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

bool sendDataReport(HidDevices& devices, int deviceId, const std::uint8_t* bytes, std::size_t count)
{
    std::array<std::uint8_t, wirelessloader::dataReportBytes> report {};
    std::copy_n(bytes, count, report.begin());
    return hidrequest::sendOnly(devices, deviceId, wirelessloader::dataReport, report.data(), report.size());
}

// Waits for the credit report that lets the next burst go: its window, or
// nothing after 15000 ms without one or once the unit is gone.
std::optional<std::int64_t> awaitCredit(HidDevices& devices, int deviceId, std::uint32_t start, std::uint64_t sent)
{
    Clock& clock = devices.clock();
    const std::int64_t begin = clock.nowMs();
    for (;;)
    {
        const std::int64_t left = wirelessloader::creditWaitMs - (clock.nowMs() - begin);
        if (left <= 0)
            return std::nullopt;
        std::array<std::uint8_t, wirelessloader::creditReadBytes> report {};
        std::size_t length = 0;
        if (!readReportWithin(report.data(), static_cast<std::uint8_t>(report.size()), deviceId, devices,
                              static_cast<int>(left), &length))
            return std::nullopt;
        if (const auto window = wirelessloader::creditWindowOf(report.data(), length, start, sent))
            return window;
    }
}

} // namespace

namespace wirelessloader {

std::optional<std::int64_t> creditWindowOf(const std::uint8_t* report, std::size_t reportLength, std::uint32_t start,
                                           std::uint64_t sent)
{
    if (report == nullptr || reportLength < creditReportMinBytes || report[0] != 'C')
        return std::nullopt;
    const std::uint32_t address = readLe32(report + 10);
    if (address != start && address != 0)
        return std::nullopt;
    const std::int64_t received = readLe32(report + 2);
    const std::int64_t written = readLe32(report + 6);
    if (received < written || received - written >= creditWindow)
        return std::nullopt;
    if (sent > static_cast<std::uint64_t>(std::numeric_limits<std::uint32_t>::max()) + 1)
        return std::nullopt;
    const std::int64_t window = written - static_cast<std::int64_t>(sent) + creditWindow;
    if (window > creditWindow || window <= windowReserve)
        return std::nullopt;
    return window;
}

} // namespace wirelessloader

bool readReportWithin(std::uint8_t* buffer, std::uint8_t length, int deviceId, HidDevices& devices, int limitMs,
                      std::size_t* reportLength)
{
    if (buffer == nullptr || length == 0)
        return false;
    Clock& clock = devices.clock();
    const std::int64_t begin = clock.nowMs();
    for (;;)
    {
        buffer[0] = 0;
        std::uint8_t reportId = 0;
        std::size_t taken = 0;
        if (devices.Read(deviceId, reportId, buffer, length, &taken))
        {
            if (reportLength != nullptr)
                *reportLength = taken;
            return true;
        }
        if (!devices.Contains(deviceId) || clock.nowMs() - begin >= limitMs)
            return false;
        clock.sleepMs(1);
    }
}

bool awaitAcknowledge(HidDevices& devices, int deviceId, std::uint16_t expect, std::optional<std::uint32_t> value)
{
    Clock& clock = devices.clock();
    const std::int64_t begin = clock.nowMs();
    while (clock.nowMs() - begin < wirelessloader::acknowledgeWaitMs)
    {
        std::array<std::uint8_t, wirelessloader::creditReadBytes> report {};
        std::size_t length = 0;
        if (!readReportWithin(report.data(), static_cast<std::uint8_t>(report.size()), deviceId, devices, 1, &length))
        {
            // A unit that left cannot acknowledge any more.
            if (!devices.Contains(deviceId))
                return false;
            continue;
        }
        if (length < 2 || report[1] != hidrequest::acknowledge)
            continue;
        if (expect >= 0x100 && report[0] != static_cast<std::uint8_t>(expect & 0xFF))
            continue;
        if (value && (length < 6 || readLe32(report.data() + 2) != *value))
            continue;
        return true;
    }
    return false;
}

bool sendLoaderBlob(std::unique_ptr<juce::InputStream>& program, HidDevices& devices, int deviceId)
{
    if (program == nullptr)
        return false;
    std::vector<std::uint8_t> packet;
    try
    {
        const juce::int64 total = program->getTotalLength();
        // Its length travels as 16 bits: a longer program would be announced wrong.
        if (total <= 0 || total > static_cast<juce::int64>(wirelessloader::maxProgramBytes))
            return false;
        const auto n = static_cast<std::size_t>(total);
        packet.assign(n + 3, 0);
        if (!program->setPosition(0))
            return false;
        std::size_t got = 0;
        while (got < n)
        {
            const int part = program->read(packet.data() + 2 + got, static_cast<int>(n - got));
            if (part <= 0)
                return false;
            got += static_cast<std::size_t>(part);
        }
    }
    catch (...)
    {
        return false;
    }

    const std::size_t n = packet.size() - 3;
    packet[0] = static_cast<std::uint8_t>(n & 0xFF);
    packet[1] = static_cast<std::uint8_t>(n >> 8);
    std::uint8_t sum = 0;
    for (std::size_t k = 0; k < n; ++k)
        sum ^= packet[2 + k];
    packet.back() = sum;

    for (std::size_t offset = 0; offset < packet.size(); offset += wirelessloader::dataReportBytes)
    {
        const std::size_t count = std::min(wirelessloader::dataReportBytes, packet.size() - offset);
        if (!sendDataReport(devices, deviceId, packet.data() + offset, count))
            return false;
    }
    return awaitAcknowledge(devices, deviceId, 0);
}

WirelessLoaderChannel::WirelessLoaderChannel(HidDevices& devices, int deviceId) : devices(devices), target(deviceId) {}

bool WirelessLoaderChannel::sendLoaderCommand(std::uint8_t command, const std::uint8_t* data, int len)
{
    if (len < 0 || static_cast<std::size_t>(len) > wirelessloader::commandBytes - 1 || (len > 0 && data == nullptr))
        return false;
    std::array<std::uint8_t, wirelessloader::commandBytes> payload {};
    payload[0] = command;
    if (len > 0)
        std::memcpy(payload.data() + 1, data, static_cast<std::size_t>(len));
    reply.fill(0);
    const auto r = hidrequest::exchange(devices, target, wirelessloader::commandReport, payload.data(), payload.size(),
                                        reply.data(), reply.size(), wirelessloader::commandTimeoutMs);
    replyLength = r.length;
    return r.acknowledged(reply.data());
}

bool WirelessLoaderChannel::VerifySegment(std::uint32_t address, std::vector<std::uint8_t>& bytes, bool& matches,
                                          bool radio)
{
    const bool padded = !radio && bytes.size() % 2 != 0;
    const std::uint64_t n = bytes.size() + (padded ? 1 : 0);
    // The range must be one the unit can address.
    if (n > std::uint64_t { std::numeric_limits<std::uint32_t>::max() } + 1 - address)
        return false;
    if (padded)
        bytes.push_back(0xFF);

    std::array<std::uint8_t, 8> data {};
    writeLe32(data.data(), address);
    writeLe32(data.data() + 4, static_cast<std::uint32_t>(n));
    bool ok = sendLoaderCommand(radio ? 'A' : 'V', data.data(), static_cast<int>(data.size()));
    // A reply without the four checksum bytes answers nothing.
    ok = ok && replyLength >= 6;
    if (ok)
        matches = readLe32(reply.data() + 2) == crc32Of(bytes);
    if (padded)
        bytes.pop_back();
    return ok;
}

bool WirelessLoaderChannel::WriteSegment(ImageSegment& segment, bool radio, std::uint8_t flag1, bool eraseOnly,
                                         std::uint8_t flag3)
{
    const std::uint8_t command = radio ? 'N' : 'P';
    std::uint64_t start = segment.pageStart;
    std::uint64_t length = segment.endAddress >= segment.pageStart ? segment.endAddress - segment.pageStart : 0;
    if (!eraseOnly)
    {
        if (segment.endAddress < segment.pageStart)
            return false;
        if (const std::uint32_t below = segment.pageStart % imagePageBytes; below != 0)
        {
            segment.bytes.insert(segment.bytes.begin(), below, 0xFF);
            segment.pageStart -= below;
            segment.startPage = segment.pageStart / imagePageBytes;
            start = segment.pageStart;
        }
        const std::uint64_t end = (std::uint64_t { segment.endAddress } + imagePageBytes - 1) / imagePageBytes
                                  * imagePageBytes;
        length = end - start;
        // Only bytes the segment covers may reach the unit.
        if (length > std::numeric_limits<std::uint32_t>::max() || segment.bytes.size() > length)
            return false;
        segment.bytes.resize(static_cast<std::size_t>(length), 0xFF);
    }

    std::array<std::uint8_t, 11> data {};
    writeLe32(data.data(), static_cast<std::uint32_t>(start));
    writeLe32(data.data() + 4, static_cast<std::uint32_t>(length));
    data[8] = flag1;
    data[9] = eraseOnly ? 1 : 0;
    data[10] = flag3;
    if (!sendLoaderCommand(command, data.data(), static_cast<int>(data.size())))
        return false;
    if (!eraseOnly && length > 0
        && !streamSegment(static_cast<std::uint32_t>(start), segment.bytes, static_cast<std::size_t>(length)))
        return false;
    return awaitAcknowledge(devices, target, static_cast<std::uint16_t>(0x100 | command),
                            static_cast<std::uint32_t>(start));
}

bool WirelessLoaderChannel::streamSegment(std::uint32_t start, const std::vector<std::uint8_t>& bytes,
                                          std::size_t length)
{
    std::size_t sent = 0;
    while (sent < length)
    {
        const auto window = awaitCredit(devices, target, start, sent);
        if (!window)
            return false;
        const std::size_t chunk = std::min(static_cast<std::size_t>(*window - wirelessloader::windowReserve),
                                           length - sent);
        for (std::size_t done = 0; done < chunk;)
        {
            const std::size_t count = std::min(wirelessloader::dataBytesPerReport, chunk - done);
            std::array<std::uint8_t, wirelessloader::dataBytesPerReport + 2> framed {};
            framed[0] = static_cast<std::uint8_t>(count & 0xFF);
            framed[1] = static_cast<std::uint8_t>(count >> 8);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(sent + done), count, framed.begin() + 2);
            if (!sendDataReport(devices, target, framed.data(), count + 2))
                return false;
            done += count;
        }
        sent += chunk;
    }
    return true;
}
