/*
 * Plays a firmware update against three image slots: a command on the update report opens a
 * transfer, data reports fill it chunk by chunk, and 'R' installs the result and re-enumerates the
 * unit. onOutputReport splits the traffic, with data reports going to takeChunk and the rest to
 * WirelessUnit, for which claim picks the commands handled here and claimed builds their answers.
 * One transfer is open at a time, and beginning another discards the bytes received so far.
 * kitMutex guards the state that changes, and it is released before the Replier is used.
 */
#include "tools/PipitKitUnit.h"

#include <algorithm>
#include <utility>

namespace hidsim {

namespace {

// A missing byte reads as 0, which is neither a command nor a slot here, so short and empty
// requests need no length checks.
std::uint8_t at(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    return i < bytes.size() ? bytes[i] : std::uint8_t(0);
}

// The slot a report-1 value names (slot + 1), if any.
std::optional<PipitKitUnit::Slot> slotOf(std::uint8_t value, bool transmittersOnly)
{
    if (value == 1 || value == 2 || (value == 3 && !transmittersOnly))
        return PipitKitUnit::Slot(value - 1);
    return std::nullopt;
}

} // namespace

PipitKitUnit::PipitKitUnit(std::uint16_t productId) : product(productId) {}

std::uint32_t PipitKitUnit::versionWord(Slot slot) const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return words[std::size_t(slot)];
}

void PipitKitUnit::setVersionWord(Slot slot, std::uint32_t word)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    words[std::size_t(slot)] = word;
}

void PipitKitUnit::setNextVersionWord(Slot slot, std::optional<std::uint32_t> word)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    nextWords[std::size_t(slot)] = word;
}

void PipitKitUnit::setNextReleaseNumber(std::optional<std::uint16_t> release)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    nextRelease = release;
}

void PipitKitUnit::expectImageBytes(Slot slot, std::optional<std::size_t> bytes)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    expected[std::size_t(slot)] = bytes;
}

void PipitKitUnit::setRestartOffMs(int ms)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    restartOffMs = ms;
}

void PipitKitUnit::setSilent(Slot slot, bool on)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    // The unit itself cannot be silenced: for rx the flag stays false whatever on says.
    silent[std::size_t(slot)] = on && slot != rx;
}

void PipitKitUnit::replaceChunkAnswers(Slot slot, int count, std::optional<Bytes> answer)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    // A new call discards what is left of the earlier count. The count is not tied to a transfer,
    // so a remainder carries over into the slot's next one.
    replacements[std::size_t(slot)] = { std::max(count, 0), std::move(answer) };
}

void PipitKitUnit::askOffsets(std::vector<std::uint32_t> offsets, bool repeatLast)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    offsetScript = std::move(offsets);
    repeatLastOffset = repeatLast;
}

void PipitKitUnit::unplugOnChunk(Slot slot, std::optional<int> chunk)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    unplugChunk[std::size_t(slot)] = chunk;
}

PipitKitUnit::Bytes PipitKitUnit::installedImage(Slot slot) const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return installed[std::size_t(slot)];
}

std::optional<PipitKitUnit::Slot> PipitKitUnit::openTransfer() const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return transfer;
}

PipitKitUnit::Bytes PipitKitUnit::receivedImage() const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return received;
}

std::vector<PipitKitUnit::Slot> PipitKitUnit::transfersBegun() const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return begun;
}

std::vector<PipitKitUnit::Chunk> PipitKitUnit::chunks() const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return taken;
}

int PipitKitUnit::restarts() const
{
    std::lock_guard<std::mutex> lock(kitMutex);
    return restartCount;
}

bool PipitKitUnit::onOutputReport(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    // Data reports never reach the request and reply model: its faults are
    // scripted by command byte, and a chunk's first byte is image data.
    if (reportId == txDataReport || reportId == rxDataReport)
        return takeChunk(reportId, bytes, reply);
    // The base class handles the report first, and only an 'R' it accepted restarts the unit.
    const bool accepted = WirelessUnit::onOutputReport(reportId, bytes, reply);
    if (accepted && reportId == updateReport && at(bytes, 0) == 'R')
        restart(reply);
    return accepted;
}

// Plugging in drops a half-done transfer, so data is ignored until 'T' or 'O' opens a new one.
// Installed images, version words, logs and scripted faults stay.
void PipitKitUnit::onPlugged(Replier&)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    transfer.reset();
    received.clear();
}

WirelessUnit::Claim PipitKitUnit::claim(std::uint8_t reportId, const std::vector<std::uint8_t>& request)
{
    if (reportId != updateReport)
        return Claim::pass;
    switch (at(request, 0))
    {
        case 'U':
        {
            const auto slot = slotOf(at(request, 1), false);
            std::lock_guard<std::mutex> lock(kitMutex);
            // Silence stops the answer to 'U' only; 'T' to a silent transmitter is still answered
            // and opens its transfer.
            return slot && !silent[std::size_t(*slot)] ? Claim::answer : Claim::ignore;
        }
        case 'T': return slotOf(at(request, 1), true) ? Claim::answer : Claim::ignore;
        case '5':
        case 'O': return Claim::answer;
        case 'R': return Claim::ignore; // restarts at once, see onOutputReport
        default: return Claim::pass;
    }
}

// Relies on claim having chosen to answer: the slot is dereferenced here unchecked, so both must
// accept the same slot numbers. The bytes returned are those after the command and 'A'.
std::vector<std::uint8_t> PipitKitUnit::claimed(std::uint8_t, const std::vector<std::uint8_t>& request)
{
    std::lock_guard<std::mutex> lock(kitMutex);
    switch (at(request, 0))
    {
        case 'U':
        {
            const auto word = words[std::size_t(*slotOf(at(request, 1), false))];
            // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
            return { std::uint8_t(word),
                     std::uint8_t(word >> 8),
                     std::uint8_t(word >> 16),
                     std::uint8_t(word >> 24),
                     0,
                     0,
                     0,
                     0,
                     0,
                     0 };
        }
        case 'T':
        case 'O':
            transfer = at(request, 0) == 'O' ? rx : *slotOf(at(request, 1), true);
            received.clear();
            // Each transfer starts afresh: chunks are numbered from 1 again, and the unit's own
            // image begins at offset 0 even when offsets are scripted.
            askedOffset = 0;
            chunksOfTransfer = 0;
            lastAnswerReplaced = false;
            begun.push_back(*transfer);
            return {};
        case '5':
        {
            // Slots go out one higher so that 0 can mean no link: tx2's transfer gives 2, the
            // unit's own gives 0.
            const bool linked = transfer && *transfer != rx && !silent[std::size_t(*transfer)];
            return { std::uint8_t(linked ? *transfer + 1 : 0) };
        }
        default: return {};
    }
}

bool PipitKitUnit::takeChunk(std::uint8_t reportId, const std::vector<std::uint8_t>& bytes, Replier& reply)
{
    std::optional<Bytes> answer;
    bool leave = false;
    {
        std::lock_guard<std::mutex> lock(kitMutex);
        // True takes the report although nothing is stored, counted or answered.
        if (!transfer || (reportId == txDataReport) != (*transfer != rx))
            return true;
        const Slot slot = *transfer;
        const auto index = std::size_t(slot);
        // Counted before the comparison, so the first chunk is 1. The chunk that makes the unit
        // leave is neither stored nor logged.
        ++chunksOfTransfer;
        if (unplugChunk[index] && chunksOfTransfer == *unplugChunk[index])
            leave = true;
        else
        {
            const std::size_t place = slot == rx ? std::size_t(askedOffset) : received.size();
            // place is tested first so that the subtraction cannot wrap. A chunk that would pass
            // the limit is dropped unanswered, though it was counted.
            if (place > maxImageBytes || bytes.size() > maxImageBytes - place)
                return true;
            // Scripted offsets may skip ahead or go back. With 100 bytes received, 50 bytes at 300
            // make 350 with zeros in the gap, while 50 bytes at 0 overwrite and leave the size at
            // 100.
            if (received.size() < place + bytes.size())
                received.resize(place + bytes.size(), 0);
            std::copy(bytes.begin(), bytes.end(), received.begin() + std::ptrdiff_t(place));
            taken.push_back({ slot, std::uint32_t(place), bytes.size() });

            auto next = std::uint32_t(place + bytes.size());
            if (slot == rx && !offsetScript.empty())
            {
                // With { 0, 512 } and repeatLast, the answers ask for 0, then for 512 from then
                // on, as the last entry is not erased. Without repeatLast the script runs out and
                // the chunk's end is used again.
                next = offsetScript.front();
                if (!repeatLastOffset || offsetScript.size() > 1)
                    offsetScript.erase(offsetScript.begin());
            }
            // Moves on even when the answer carrying this offset is replaced or left out, so the
            // next chunk is still placed here.
            if (slot == rx)
                askedOffset = next;

            // The chunk is already stored by now. Replacing its answer also keeps restart from
            // installing the transfer, unless a later chunk gets its normal answer.
            auto& replacement = replacements[index];
            if (replacement.count > 0)
            {
                --replacement.count;
                answer = replacement.answer;
                lastAnswerReplaced = true;
            }
            else
            {
                lastAnswerReplaced = false;
                // Compares the furthest byte reached, gaps included. Short of that, the offset
                // goes out highest byte first: 1024 is 00 00 04 00.
                if (expected[index] && received.size() >= *expected[index])
                    answer = Bytes { 'S', 'D' };
                else
                    answer = Bytes { 'A',
                                     0,
                                     std::uint8_t(next >> 24),
                                     std::uint8_t(next >> 16),
                                     std::uint8_t(next >> 8),
                                     std::uint8_t(next) };
            }
        }
    }
    if (leave)
        reply.unplug();
    else if (answer)
        reply.sendPadded(updateReport, std::move(*answer));
    return true;
}

void PipitKitUnit::restart(Replier& reply)
{
    std::optional<std::uint16_t> release;
    int offMs = 0;
    {
        std::lock_guard<std::mutex> lock(kitMutex);
        // A transfer whose last chunk went unacknowledged is not taken.
        if (transfer && !received.empty() && !lastAnswerReplaced)
        {
            const auto index = std::size_t(*transfer);
            installed[index] = received;
            // The next word is not used up, so later images of the slot get it too until it is
            // changed.
            if (nextWords[index])
                words[index] = *nextWords[index];
            if (*transfer == rx)
                release = nextRelease;
        }
        // Cleared even when nothing was installed, so a second 'R' restarts the unit without
        // installing again.
        transfer.reset();
        received.clear();
        ++restartCount;
        offMs = restartOffMs;
    }
    // Called after the lock is released, since onPlugged takes the same mutex, which is not
    // recursive.
    reply.reenumerate(product, offMs, release);
}

} // namespace hidsim
