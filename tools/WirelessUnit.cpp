/*
 * Takes a request in two steps: answers() decides whether the unit replies and keeps the verdict
 * in current, then respond() builds the reply data and makes the change. A request that never gets
 * to respond() therefore leaves the entries, the radio id and the log of writes as they were.
 * claim() comes before the store, so a subclass can take a request over. stateMutex guards the
 * mutable state and is not recursive: the Locked helpers, storeAnswers() and storeReply() need it
 * held, while claim(), claimed(), the format hook and the setting observer run without it, as they
 * may call back into the accessors.
 */
#include "tools/WirelessUnit.h"

#include <algorithm>

namespace hidsim {

namespace {

// Bytes past the end read as zero, so a short request is handled as if zero-padded: [21] alone has
// second byte 0 and counts as a write.
std::uint8_t at(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    return i < bytes.size() ? bytes[i] : std::uint8_t(0);
}

} // namespace

// With a payload of 27 or 36 an entry has 25 or 34 bytes, so the fixed offsets used below (0..3,
// and 22 for text) always lie inside it.
WirelessUnit::WirelessUnit(std::size_t payloadBytes)
    : payload(payloadBytes == shortPayload ? shortPayload : longPayload)
{
}

void WirelessUnit::setTakesOnlyItsPayloadLength(bool on)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    exactLength = on;
}

// A key never written reads as zeros and is not inserted. For a running clock the elapsed time is
// added to the returned copy only; the stored bytes stay as set.
std::vector<std::uint8_t> WirelessUnit::entryLocked(Key key) const
{
    const auto it = entries.find(key);
    auto bytes = it == entries.end() ? std::vector<std::uint8_t>(entrySize(), 0) : it->second;
    if (clockRunning && key == Key { clockCommand, 0 })
    {
        // The cast drops fractions, so 2.9 seconds count as 2. The steady clock keeps changes of
        // the system time out of it.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now()
                                                                              - clockSetAt);
        std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
                              | std::uint32_t(bytes[3]) << 24;
        value += std::uint32_t(seconds.count());
        for (std::size_t k = 0; k < 4; ++k)
            bytes[k] = std::uint8_t(value >> (8 * k));
    }
    return bytes;
}

// The bytes must be a full entrySize() long, since readers index them unchecked. The clock is
// stamped even while it stands still.
void WirelessUnit::storeLocked(Key key, std::vector<std::uint8_t> bytes)
{
    if (key == Key { clockCommand, 0 })
        clockSetAt = std::chrono::steady_clock::now();
    entries[key] = std::move(bytes);
}

std::vector<std::uint8_t> WirelessUnit::entry(std::uint8_t command, std::uint8_t index) const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return entryLocked({ command, index });
}

void WirelessUnit::setEntry(std::uint8_t command, const std::vector<std::uint8_t>& bytes, std::uint8_t index)
{
    std::vector<std::uint8_t> stored(entrySize(), 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), stored.size()), stored.begin());
    std::lock_guard<std::mutex> lock(stateMutex);
    storeLocked({ command, index }, std::move(stored));
}

std::uint8_t WirelessUnit::byte(std::uint8_t command, std::uint8_t index) const
{
    return entry(command, index)[0];
}

void WirelessUnit::setByte(std::uint8_t command, std::uint8_t value, std::uint8_t index)
{
    // Read and store share one lock, so another thread's change to the entry's other bytes is not
    // lost in between.
    std::lock_guard<std::mutex> lock(stateMutex);
    auto stored = entryLocked({ command, index });
    stored[0] = value;
    storeLocked({ command, index }, std::move(stored));
}

// Low byte first: 0x10, 0x27, 0, 0 gives 0x2710, which is 10000.
std::uint32_t WirelessUnit::u32(std::uint8_t command, std::uint8_t index) const
{
    const auto e = entry(command, index);
    return std::uint32_t(e[0]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16 | std::uint32_t(e[3]) << 24;
}

void WirelessUnit::setU32(std::uint8_t command, std::uint32_t value, std::uint8_t index)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    auto stored = entryLocked({ command, index });
    for (std::size_t k = 0; k < 4; ++k)
        stored[k] = std::uint8_t(value >> (8 * k));
    storeLocked({ command, index }, std::move(stored));
}

std::string WirelessUnit::text(std::uint8_t command, std::uint8_t index) const
{
    const auto e = entry(command, index);
    // Without a zero among the first 22 bytes the search ends there and all 22 are returned.
    const auto end = std::find(e.begin(), e.begin() + std::ptrdiff_t(textBytes), std::uint8_t(0));
    return std::string(e.begin(), end);
}

void WirelessUnit::setText(std::uint8_t command, const std::string& bytes, std::uint8_t index)
{
    std::vector<std::uint8_t> stored(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), textBytes)));
    setEntry(command, stored, index);
}

std::vector<std::vector<std::uint8_t>> WirelessUnit::parameterWrites() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return writes;
}

void WirelessUnit::clearParameterWrites()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    writes.clear();
}

std::uint32_t WirelessUnit::radioId() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return radio;
}

void WirelessUnit::setRadioId(std::uint32_t id)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    radio = id;
}

std::uint8_t WirelessUnit::powerToggle() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return toggle;
}

void WirelessUnit::setPowerToggle(std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    toggle = value;
}

std::vector<std::vector<std::uint8_t>> WirelessUnit::updateRequests() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return updates;
}

void WirelessUnit::clearUpdateRequests()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    updates.clear();
}

void WirelessUnit::setClockRunning(bool on)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (on == clockRunning)
        return;
    // The clock goes on from what it reads now.
    const Key clock { clockCommand, 0 };
    // This has to be read before the flag changes: set to 100 and stopped 5 seconds later, the
    // clock stores 105. The store below also stamps it anew, so time spent stopped is not counted
    // when it starts again.
    auto now = entryLocked(clock);
    clockRunning = on;
    storeLocked(clock, std::move(now));
}

void WirelessUnit::onDiskFormat(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    diskFormatHook = std::move(hook);
}

void WirelessUnit::setRadioIdWritable(bool writable)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    radioWritable = writable;
}

// An empty vector still counts as a scripted reply, one without data; only std::nullopt removes
// it.
void WirelessUnit::setUpdateReply(std::uint8_t command, std::optional<std::vector<std::uint8_t>> data)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    if (data)
        updateReplies[command] = std::move(*data);
    else
        updateReplies.erase(command);
}

WirelessUnit::Claim WirelessUnit::claim(std::uint8_t, const std::vector<std::uint8_t>&)
{
    return Claim::pass;
}

std::vector<std::uint8_t> WirelessUnit::claimed(std::uint8_t, const std::vector<std::uint8_t>&)
{
    return {};
}

// A missing second byte reads as 0 and so counts as a write. A subclass overrides this for
// commands where 1 is no read mark, as in the receiver's [81, 1, mode].
bool WirelessUnit::claimedWrite(const std::vector<std::uint8_t>& request) const
{
    return at(request, 1) != 1;
}

bool WirelessUnit::answers(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    if (reportId == updateReport)
    {
        {
            // Logged ahead of claim(), so requests a subclass takes or ignores are listed too. The
            // inner block frees the lock before the calls below.
            std::lock_guard<std::mutex> lock(stateMutex);
            updates.push_back(request);
        }
        // The update channel's commands that change the unit; the rest ask.
        switch (at(request, 0))
        {
            case 'Q': reportSetting("disk", "offered on USB"); break;
            default: break;
        }
    }
    const Claim verdict = claim(reportId, request);
    std::lock_guard<std::mutex> lock(stateMutex);
    // Kept for respond(), so that claim() is asked just once for a request.
    current = verdict;
    if (verdict != Claim::pass)
        return verdict == Claim::answer;
    if (reportId == updateReport && at(request, 0) == 'Y')
        toggle = 1; // never answered, so it takes effect on arrival
    return storeAnswers(reportId, request);
}

std::vector<std::uint8_t> WirelessUnit::respond(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    Claim verdict;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        verdict = current;
    }
    if (verdict == Claim::ignore)
        return {}; // reached only under a restart fault, which sends nothing of ours
    if (verdict == Claim::answer)
    {
        // The change is made before the write is logged, so whoever finds it in parameterWrites()
        // finds its effect as well.
        auto bytes = claimed(reportId, request);
        if (reportId == parameterReport && claimedWrite(request))
        {
            {
                std::lock_guard<std::mutex> lock(stateMutex);
                writes.push_back(request);
            }
            reportWrite(reportId, request, true);
        }
        return bytes;
    }
    std::vector<std::uint8_t> reply;
    std::function<void()> formatted;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        // Asked again because respond() can also be reached for a request answers() turned down,
        // and another thread may have ended a scripted reply since.
        if (!storeAnswers(reportId, request))
            return {};
        reply = storeReply(reportId, request);
        // The hook is copied under the lock and called after it is released. The empty lambda
        // stands in for an unset hook, so the formatting is still reported.
        if (reportId == updateReport && at(request, 0) == formatCommand && at(request, 1) == 1)
            formatted = diskFormatHook ? diskFormatHook : [] {};
    }
    if (formatted)
    {
        formatted();
        reportSetting("disk", "formatted");
    }
    reportWrite(reportId, request, reportId == parameterReport && at(request, 1) != 1);
    return reply;
}

void WirelessUnit::reportWrite(std::uint8_t reportId, const std::vector<std::uint8_t>& request,
                               bool parameterWrite) const
{
    // Two bytes are needed for the data to start at offset 2.
    if (request.size() < 2 || !observed())
        return;
    const std::uint8_t command = request[0], second = request[1];
    std::vector<std::uint8_t> data(request.begin() + 2, request.end());
    // For example, [13, 4, 1] is told as "parameter 13.4" and [21, 0, 5] as "parameter 21".
    if (parameterWrite)
    {
        // A plain write has 0 there; a forwarded one its sub-command.
        const auto what = "parameter " + std::to_string(command) + (second != 0 ? "." + std::to_string(second) : "");
        reportSetting(what, sim::settingBytesText(data.data(), data.size()));
    }
    else if (reportId == radioIdReport && command == 0 && second == 0 && request.size() >= 7)
        reportSetting("radio id", sim::settingBytesText(request.data() + 3, 4));
}

// With stateMutex held.
bool WirelessUnit::storeAnswers(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    const std::uint8_t command = at(request, 0);
    switch (reportId)
    {
        // Unless exactLength is on, a request of any length is taken.
        case parameterReport: return !exactLength || request.size() == payload;
        case radioIdReport: return command == 0 && (at(request, 1) == 1 || at(request, 1) == 0);
        case updateReport: return command == 'B' || command == 'N' || updateReplies.count(command) != 0;
        default: return false;
    }
}

// With stateMutex held; only for a request storeAnswers() took.
std::vector<std::uint8_t> WirelessUnit::storeReply(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    const std::uint8_t command = at(request, 0);
    const std::uint8_t second = at(request, 1);
    if (reportId == radioIdReport)
    {
        if (second == 0)
        {
            if (radioWritable)
                radio = std::uint32_t(at(request, 3)) | std::uint32_t(at(request, 4)) << 8
                        | std::uint32_t(at(request, 5)) << 16 | std::uint32_t(at(request, 6)) << 24;
            return {};
        }
        // The leading zero moves the id to reply bytes 3..6: 0x12345678 goes out as 0, 0x78, 0x56,
        // 0x34, 0x12.
        return { 0, std::uint8_t(radio), std::uint8_t(radio >> 8), std::uint8_t(radio >> 16),
                 std::uint8_t(radio >> 24) };
    }
    if (reportId == updateReport)
    {
        // A scripted reply goes before the built-in ones; one set for 'N' would leave the toggle
        // alone.
        if (const auto scripted = updateReplies.find(command); scripted != updateReplies.end())
            return scripted->second;
        if (command == 'B')
            return { toggle };
        if (command == 'N')
            toggle = 0;
        return {};
    }
    if (second == 1)
        return entryLocked({ command, at(request, 2) });
    // A write replaces the whole entry: bytes it doesn't carry become zero and those beyond the
    // entry are dropped. The size check keeps the subtraction from wrapping below zero.
    std::vector<std::uint8_t> stored(entrySize(), 0);
    if (request.size() > 2)
        std::copy_n(request.begin() + 2, std::min(request.size() - 2, stored.size()), stored.begin());
    if (command == levelmateCommand && second == 0)
    {
        // The mode as written; a manual level only with an off at that level.
        const std::uint8_t mode = stored[0];
        // Mode 12 stores level 10; mode 1 or 33 keeps the level held so far, read here before the
        // entry is replaced. Either way the level byte sent in the request is overwritten.
        stored[1] = mode >= 2 && mode <= 32 ? std::uint8_t(mode - 2) : entryLocked({ command, 0 })[1];
    }
    // The second byte is never 1 here, so an entry with index 1 is filled only through the
    // setters.
    storeLocked({ command, second }, std::move(stored));
    writes.push_back(request);
    return {};
}

} // namespace hidsim
