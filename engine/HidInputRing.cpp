/*
 * Three parallel arrays share one slot index: push fills the slot at writeIndex and pop drains the
 * one at readIndex. Equal indices mean empty, so one slot stays free. With a stride of 0 no array
 * exists and the indices never move.
 */
#include "engine/HidInputRing.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t strideFor(std::size_t reportSize)
{
    if (reportSize == 0)
        return 0;
    reportSize = std::min(reportSize, HidInputRing::maxReportSize);
    std::size_t stride = 1;
    // A size of 65 passes 64 and gives 128; the clamp above keeps the stride at 1024 or less, so
    // each stored length fits 16 bits.
    while (stride < reportSize)
        stride <<= 1;
    return stride;
}

} // namespace

HidInputRing::HidInputRing(std::size_t maxInputReportSize) : slotStride(strideFor(maxInputReportSize))
{
    if (slotStride == 0)
        return;
    bytes = std::make_unique<std::uint8_t[]>(slotCount * slotStride);
    lengths = std::make_unique<std::uint16_t[]>(slotCount);
    reportIds = std::make_unique<std::uint8_t[]>(slotCount);
}

void HidInputRing::push(std::uint8_t reportId, const std::uint8_t* data, std::size_t length)
{
    if (slotStride == 0)
    {
        ++counters.refused;
        return;
    }
    if (data == nullptr)
        length = 0;
    if (length > slotStride)
    {
        ++counters.cut;
        length = slotStride;
    }

    const std::size_t next = (writeIndex + 1) % slotCount;
    // With readIndex 0 and writeIndex 1023, next is 0: readIndex must move to 1 first, or the full
    // ring would look empty.
    if (next == readIndex)
    {
        readIndex = (readIndex + 1) % slotCount;
        ++counters.overrun;
    }
    if (length > 0)
        std::memcpy(bytes.get() + writeIndex * slotStride, data, length);
    lengths[writeIndex] = static_cast<std::uint16_t>(length);
    reportIds[writeIndex] = reportId;
    writeIndex = next;
}

bool HidInputRing::pop(std::uint8_t* destination, std::size_t length, std::uint8_t* reportId, std::size_t* reportLength)
{
    if (readIndex == writeIndex || (destination == nullptr && length > 0))
        return false;
    const std::size_t stored = lengths[readIndex];
    const std::size_t copied = std::min(stored, length);
    if (copied > 0)
        std::memcpy(destination, bytes.get() + readIndex * slotStride, copied);
    if (length > copied)
        std::memset(destination + copied, 0, length - copied);
    if (reportId != nullptr)
        *reportId = reportIds[readIndex];
    // This is the stored length, not the copied one, so a caller offering 10 bytes for a 64-byte
    // report can see that it was shortened.
    if (reportLength != nullptr)
        *reportLength = stored;
    readIndex = (readIndex + 1) % slotCount;
    return true;
}
