#include "tools/WirelessReceiverUnit.h"

#include "tools/SimulatedFirmware.h"
#include "tools/WirelessUpdateUnit.h"

#include <algorithm>
#include <utility>

namespace hidsim {

namespace {

std::uint8_t at(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    return i < bytes.size() ? bytes[i] : std::uint8_t(0);
}

bool validSlot(int n)
{
    return n == 0 || n == 1;
}

} // namespace

WirelessReceiverUnit::WirelessReceiverUnit(std::size_t payloadBytes) : WirelessUnit(payloadBytes) {}

WirelessReceiverUnit::Transmitter WirelessReceiverUnit::transmitter(int n) const
{
    if (!validSlot(n))
        return {};
    std::lock_guard<std::mutex> lock(slotsMutex);
    return slots[std::size_t(n)].state;
}

void WirelessReceiverUnit::setTransmitter(int n, const Transmitter& state)
{
    if (!validSlot(n))
        return;
    std::lock_guard<std::mutex> lock(slotsMutex);
    auto& t = slots[std::size_t(n)].state;
    t = state;
    if (t.name.size() > textBytes)
        t.name.resize(textBytes);
}

void WirelessReceiverUnit::removeTransmitter(int n)
{
    setTransmitter(n, {});
}

void WirelessReceiverUnit::takeUpdates(std::shared_ptr<WirelessUpdateUnit> updates, bool reportsPending)
{
    {
        std::lock_guard<std::mutex> lock(slotsMutex);
        updater = std::move(updates);
        running = updater->activeImage();
    }
    if (reportsPending)
        setUpdateReply('6', std::vector<std::uint8_t> { 1 });
}

bool WirelessReceiverUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    if (updater == nullptr || !WirelessUpdateUnit::takes(reportId, bytes))
        return WirelessUnit::onOutputReport(reportId, bytes, reply);
    const bool accepted = updater->onOutputReport(reportId, bytes, reply);
    followUpdate();
    return accepted;
}

void WirelessReceiverUnit::onPlugged(Replier& reply)
{
    WirelessUnit::onPlugged(reply);
    if (updater != nullptr)
    {
        updater->onPlugged(reply);
        followUpdate();
    }
}

void WirelessReceiverUnit::followUpdate()
{
    auto now = updater->activeImage();
    {
        std::lock_guard<std::mutex> lock(slotsMutex);
        if (now == running)
            return;
        running = now;
    }
    setUpdateReply('6', std::vector<std::uint8_t> { 0 });
    if (const auto version = sim::versionOfImage(now))
        reportSetting("firmware", formatVersionTriple(*version));
}

std::array<std::uint8_t, WirelessReceiverUnit::statusBytes> WirelessReceiverUnit::statusRecord(int n) const
{
    return recordOf(transmitter(n));
}

int WirelessReceiverUnit::presenceCommands(int n) const
{
    if (!validSlot(n))
        return 0;
    std::lock_guard<std::mutex> lock(slotsMutex);
    return slots[std::size_t(n)].presence;
}

int WirelessReceiverUnit::statusReads(int n) const
{
    if (!validSlot(n))
        return 0;
    std::lock_guard<std::mutex> lock(slotsMutex);
    return slots[std::size_t(n)].statusReads;
}

int WirelessReceiverUnit::stopRequests(int n) const
{
    if (!validSlot(n))
        return 0;
    std::lock_guard<std::mutex> lock(slotsMutex);
    return slots[std::size_t(n)].stops;
}

std::array<std::uint8_t, WirelessReceiverUnit::statusBytes> WirelessReceiverUnit::recordOf(const Transmitter& t)
{
    std::array<std::uint8_t, statusBytes> r {};
    for (std::size_t k = 0; k < 4; ++k)
        r[k] = std::uint8_t(t.serial >> (8 * k));
    r[8] = std::uint8_t(t.version);
    r[9] = std::uint8_t(t.version >> 8);
    r[14] = t.lockMute;
    r[15] = t.backupFlag;
    r[16] = t.parameter6;
    r[17] = t.alwaysFlag;
    r[18] = t.leds;
    r[20] = t.markerFlag;
    r[21] = t.lavGain;
    r[22] = t.battery;
    r[23] = std::uint8_t(t.productId);
    r[24] = std::uint8_t(t.productId >> 8);
    r[25] = t.levelmateMode;
    r[26] = t.buttonFlag;
    r[27] = t.levelmateLevel;
    r[28] = t.timeoutAndHighPass;
    return r;
}

WirelessReceiverUnit::Target WirelessReceiverUnit::targetOf(std::uint8_t reportId,
                                                            const std::vector<std::uint8_t>& request)
{
    const std::uint8_t c = at(request, 0);
    const std::uint8_t s = at(request, 1);
    if (reportId == updateReport)
    {
        if (c == microStatusCommand && (s == 1 || s == 2))
            return { Kind::microStatus, s - 1 };
        if (c == microPairingCommand)
            return { Kind::microPairing, 0 };
        return {};
    }
    if (reportId != parameterReport)
        return {};
    const bool read = s == 1;
    const auto pair = [c](std::uint8_t first) { return c == first || c == first + 1; };
    // Its second byte names the transmitter, 1 as well as 2.
    if (c == noiseReductionCommand)
        return s == 1 || s == 2 ? Target { Kind::noiseReduction, s - 1 } : Target {};
    if (pair(11) && read)
        return { Kind::status, c - 11 };
    if (pair(15))
        return { read ? Kind::nameRead : Kind::nameWrite, c - 15 };
    if (pair(pairingCommand))
        return { read ? Kind::pairingRead : Kind::pairingWrite, c - pairingCommand };
    if (read)
        return {};
    if (c == leds61Command && s == 0)
        return { Kind::leds61, 0 };
    if (pair(13))
        return { Kind::forwarded, c - 13 };
    if (pair(22))
        return { Kind::levelmate, c - 22 };
    if (pair(41))
        return { Kind::timeout, c - 41 };
    if (pair(43))
        return { Kind::highPass, c - 43 };
    if (pair(26))
        return { Kind::presence, c - 26 };
    return {};
}

WirelessUnit::Claim WirelessReceiverUnit::claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    return targetOf(reportId, request).kind == Kind::none ? Claim::pass : Claim::answer;
}

void WirelessReceiverUnit::applyForwarded(Slot& slot, int n, std::uint8_t sub, const std::vector<std::uint8_t>& request)
{
    auto& t = slot.state;
    const std::uint8_t value = at(request, 2);
    if (sub == 6 + n)
    {
        t.clock = std::uint32_t(at(request, 2)) | std::uint32_t(at(request, 3)) << 8
                  | std::uint32_t(at(request, 4)) << 16 | std::uint32_t(at(request, 5)) << 24;
        return;
    }
    switch (sub)
    {
        case 4: t.backupFlag = value; break;
        case 8: t.lavGain = value; break;
        case 23: t.lockMute = value; break;
        case 24: t.parameter6 = value; break;
        case 26: t.leds = value; break;
        case 27: t.alwaysFlag = value; break;
        case 29: t.markerFlag = value; break;
        case 30: ++slot.stops; break;
        case 33: t.buttonFlag = value; break;
        default: break; // taken and logged, changes nothing
    }
}

bool WirelessReceiverUnit::claimedWrite(const std::vector<std::uint8_t>& request) const
{
    return at(request, 0) == noiseReductionCommand || WirelessUnit::claimedWrite(request);
}

std::vector<std::uint8_t> WirelessReceiverUnit::claimed(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    const Target target = targetOf(reportId, request);
    if (!validSlot(target.n))
        return {};
    // What the receiver's own store keeps, outside the slots' lock.
    const std::uint8_t value = at(request, 2);
    const auto pairingEntry = std::uint8_t(pairingCommand + target.n);
    switch (target.kind)
    {
        case Kind::microPairing: reportSetting("pairing", "started"); return {};
        case Kind::leds61:
        {
            const std::uint8_t code = at(request, 3);
            if (value == 0)
                setByte(leds61Command, code);
            else if (validSlot(value - 1))
            {
                std::lock_guard<std::mutex> lock(slotsMutex);
                slots[std::size_t(value - 1)].state.ledCode = code;
            }
            return {};
        }
        case Kind::pairingWrite:
        {
            {
                std::lock_guard<std::mutex> lock(slotsMutex);
                Slot& slot = slots[std::size_t(target.n)];
                slot.pairing = value == 1;
                if (value == 0 && slot.state.productId != 0)
                {
                    slot.aside = slot.state;
                    slot.state = {};
                }
            }
            setByte(pairingEntry, value);
            return {};
        }
        case Kind::pairingRead:
        {
            bool paired = false;
            {
                std::lock_guard<std::mutex> lock(slotsMutex);
                Slot& slot = slots[std::size_t(target.n)];
                if (slot.pairing && slot.aside.productId != 0)
                {
                    slot.state = slot.aside;
                    slot.aside = {};
                    slot.pairing = false;
                    paired = true;
                }
            }
            if (paired)
                setByte(pairingEntry, 2);
            return entry(pairingEntry);
        }
        default: break;
    }
    std::lock_guard<std::mutex> lock(slotsMutex);
    Slot& slot = slots[std::size_t(target.n)];
    Transmitter& t = slot.state;
    switch (target.kind)
    {
        case Kind::status:
        {
            ++slot.statusReads;
            const auto record = recordOf(t);
            const std::size_t bytes = std::min(record.size(), entrySize());
            return std::vector<std::uint8_t>(record.begin(), record.begin() + std::ptrdiff_t(bytes));
        }
        case Kind::nameRead:
        {
            std::vector<std::uint8_t> text(textBytes, 0);
            std::copy_n(t.name.begin(), std::min(t.name.size(), textBytes), text.begin());
            return text;
        }
        case Kind::nameWrite:
        {
            std::string name;
            for (std::size_t k = 2; k < request.size() && name.size() < textBytes && request[k] != 0; ++k)
                name.push_back(char(request[k]));
            t.name = name;
            return {};
        }
        case Kind::forwarded: applyForwarded(slot, target.n, at(request, 1), request); return {};
        case Kind::levelmate:
            t.levelmateMode = value;
            if (value >= 2 && value <= 32)
                t.levelmateLevel = std::uint8_t(value - 2);
            return {};
        case Kind::timeout:
            t.timeoutAndHighPass = std::uint8_t((t.timeoutAndHighPass & ~0x01) | (value & 0x01));
            return {};
        case Kind::highPass:
            t.timeoutAndHighPass = std::uint8_t((t.timeoutAndHighPass & ~0x06) | ((value & 0x03) << 1));
            return {};
        case Kind::presence: ++slot.presence; return {};
        case Kind::noiseReduction: t.noiseReduction = value; return {};
        case Kind::microStatus:
        {
            const std::uint32_t word = t.productId != 0 ? t.version : 0;
            return { std::uint8_t(word),
                     std::uint8_t(word >> 8),
                     std::uint8_t(word >> 16),
                     std::uint8_t(word >> 24),
                     0,
                     0,
                     0,
                     t.battery,
                     t.ledCode,
                     t.noiseReduction };
        }
        case Kind::none:
        case Kind::microPairing:
        case Kind::leds61:
        case Kind::pairingWrite:
        case Kind::pairingRead: break;
    }
    return {};
}

} // namespace hidsim
