/*
 * Walks a HID report descriptor item by item and works out the usage of its top-level application
 * collection and the longest input, output and feature report in bytes. Global items change a
 * running state, and main items use that state to add field bits to a total for their kind and
 * report id, or to open and close collections. After the loop the longest total of each kind is
 * turned into bytes. The first error stops the walk, but what was gathered before it is still
 * returned beside the error text.
 */
#include "platform/hid/HidReportDescriptor.h"

#include <algorithm>
#include <array>

namespace hid {

namespace {

// Item types and tags of the HID 1.11 short item format.
enum : std::uint8_t { typeMain = 0, typeGlobal = 1, typeLocal = 2 };
enum : std::uint8_t { mainInput = 0x8, mainOutput = 0x9, mainCollection = 0xA, mainFeature = 0xB, mainEndCollection = 0xC };
// Tags overlap between types: 0xA is a Collection as a main item and a Push as a global one, so
// the type must be tested before the tag.
enum : std::uint8_t { globalUsagePage = 0x0, globalReportSize = 0x7, globalReportId = 0x8, globalReportCount = 0x9,
                      globalPush = 0xA, globalPop = 0xB };
enum : std::uint8_t { localUsage = 0x0 };
constexpr std::uint8_t longItemPrefix = 0xFE;
constexpr std::uint8_t collectionApplication = 0x01;

// The kernel keeps 4 levels; a few more costs nothing and accepts odd but valid devices.
constexpr std::size_t globalStackDepth = 16;
constexpr int maxCollectionDepth = 255;
// Bit counts saturate just above the largest report, so sums cannot overflow.
constexpr std::uint64_t bitCap = (std::uint64_t(maxReportBytes) + 1) * 8;

// Push and Pop save and restore this state as a whole, the report id included.
struct Globals
{
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// Bits of one main item, capped at bitCap: size 8 and count 6 give 48. An absurd size or count
// gives the cap, which the caller still recognises as too long.
std::uint64_t fieldBits(std::uint32_t size, std::uint32_t count)
{
    if (size == 0 || count == 0)
        return 0;
    if (std::uint64_t(count) > bitCap / size)
        return bitCap;
    return std::min<std::uint64_t>(std::uint64_t(size) * count, bitCap);
}

} // namespace

// A null pointer is read as an empty descriptor, which gives the default result without an error.
ReportDescriptorInfo parseReportDescriptor(const std::uint8_t* bytes, std::size_t length)
{
    ReportDescriptorInfo info;
    if (bytes == nullptr)
        length = 0;

    // Bits per report id (0 while the descriptor uses no Report ID), per kind.
    std::array<std::array<std::uint64_t, 256>, 3> bits{};
    Globals globals;
    std::array<Globals, globalStackDepth> stack{};
    std::size_t stackSize = 0;
    int depth = 0;
    bool haveTopLevel = false;
    bool haveFirstPage = false;
    std::uint16_t firstPage = 0;
    // First Usage since the last main item, and whether it was a 32-bit extended usage.
    bool haveUsage = false;
    std::uint32_t usage = 0;
    bool usageExtended = false;

    std::size_t pos = 0;
    while (pos < length)
    {
        const std::uint8_t prefix = bytes[pos];
        // Tested before the short decoding, which would take 0xFE for an item with two data bytes.
        if (prefix == longItemPrefix)
        {
            // Long items carry no information we use; skip them whole.
            if (length - pos < 3)
            {
                info.error = "long item at offset " + std::to_string(pos) + " runs past the end";
                break;
            }
            const std::size_t dataSize = bytes[pos + 1];
            // Three bytes are prefix, size and tag. The check above keeps this subtraction from
            // wrapping below zero.
            if (length - pos - 3 < dataSize)
            {
                info.error = "long item at offset " + std::to_string(pos) + " runs past the end";
                break;
            }
            pos += 3 + dataSize;
            continue;
        }

        const std::size_t sizeCode = prefix & 0x3;
        // Size code 3 means four bytes. For example, prefix 0x75 splits into size 1, type 1
        // (global) and tag 7 (Report Size).
        const std::size_t dataSize = sizeCode == 3 ? 4 : sizeCode;
        const std::uint8_t type = (prefix >> 2) & 0x3;
        const std::uint8_t tag = prefix >> 4;
        if (length - pos - 1 < dataSize)
        {
            info.error = "item at offset " + std::to_string(pos) + " runs past the end";
            break;
        }
        // Data is little-endian and read as unsigned: 0x34 0x12 gives 0x1234. An item without data
        // has the value 0.
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i)
            value |= std::uint32_t(bytes[pos + 1 + i]) << (8 * i);
        const std::size_t itemOffset = pos;
        pos += 1 + dataSize;

        if (type == typeMain)
        {
            switch (tag)
            {
            case mainInput:
            case mainOutput:
            case mainFeature:
            {
                const int kind = tag == mainInput ? 0 : tag == mainOutput ? 1 : 2;
                // The index stays below 256 because a Report ID outside 1 to 255 ends the walk
                // before it is stored. Fields of one id add up even when other ids come between
                // them.
                auto& b = bits[std::size_t(kind)][globals.reportId];
                b = std::min(bitCap, b + fieldBits(globals.reportSize, globals.reportCount));
                break;
            }
            case mainCollection:
                // Only the first application collection at the outermost level counts; nested ones
                // and other collection types leave the usage alone.
                if (depth == 0 && !haveTopLevel && (value & 0xFF) == collectionApplication)
                {
                    haveTopLevel = true;
                    // A four-byte usage carries its own page in the upper half: 0xFF000001 gives
                    // page 0xFF00 and usage 1. A shorter one takes the Usage Page in force at the
                    // collection.
                    if (haveUsage && usageExtended)
                    {
                        info.usagePage = std::uint16_t(usage >> 16);
                        info.usage = std::uint16_t(usage & 0xFFFF);
                    }
                    else
                    {
                        info.usagePage = std::uint16_t(globals.usagePage);
                        info.usage = haveUsage ? std::uint16_t(usage) : 0;
                    }
                }
                if (++depth > maxCollectionDepth)
                    info.error = "collections nested too deeply at offset " + std::to_string(itemOffset);
                break;
            case mainEndCollection:
                if (depth == 0)
                    info.error = "End Collection without a collection at offset " + std::to_string(itemOffset);
                else
                    --depth;
                break;
            default:
                break;
            }
            haveUsage = false; // local items end with every main item
            // The break inside the switch leaves only the switch; this one ends the walk.
            if (!info.error.empty())
                break;
        }
        else if (type == typeGlobal)
        {
            switch (tag)
            {
            case globalUsagePage:
                globals.usagePage = value;
                if (!haveFirstPage)
                {
                    haveFirstPage = true;
                    firstPage = std::uint16_t(value);
                }
                break;
            case globalReportSize:
                globals.reportSize = value;
                break;
            case globalReportCount:
                globals.reportCount = value;
                break;
            case globalReportId:
                if (value == 0 || value > 255)
                    info.error = "invalid Report ID " + std::to_string(value) + " at offset " + std::to_string(itemOffset);
                else
                {
                    globals.reportId = value;
                    info.hasReportIds = true;
                }
                break;
            case globalPush:
                if (stackSize == stack.size())
                    info.error = "Push beyond " + std::to_string(globalStackDepth) + " levels at offset " + std::to_string(itemOffset);
                else
                    stack[stackSize++] = globals;
                break;
            case globalPop:
                // A Pop may bring back report id 0, but hasReportIds stays true once any id was
                // seen.
                if (stackSize == 0)
                    info.error = "Pop without Push at offset " + std::to_string(itemOffset);
                else
                    globals = stack[--stackSize];
                break;
            default:
                break;
            }
            if (!info.error.empty())
                break;
        }
        else if (type == typeLocal)
        {
            // Later usages before the same main item are ignored, so the collection gets the first
            // of them.
            if (tag == localUsage && !haveUsage)
            {
                haveUsage = true;
                usage = value;
                usageExtended = dataSize == 4;
            }
        }
    }

    // Checked only without an earlier error, since a walk cut short usually leaves collections
    // open.
    if (info.error.empty() && depth != 0)
        info.error = "collection not closed at the end";
    // Without an application collection the first Usage Page stands in, and the usage keeps its
    // default.
    if (!haveTopLevel && haveFirstPage)
        info.usagePage = firstPage;

    const std::size_t idByte = info.hasReportIds ? 1 : 0;
    std::size_t* sizes[3] = {&info.maxInputReportSize, &info.maxOutputReportSize, &info.maxFeatureReportSize};
    bool clamped = false;
    for (std::size_t kind = 0; kind < 3; ++kind)
    {
        std::uint64_t longest = 0;
        for (auto b : bits[kind])
            longest = std::max(longest, b);
        if (longest == 0)
            continue;
        // Rounds up to whole bytes, then adds the id byte: reports of 12 and 20 bits with ids give
        // 3 + 1 = 4. A total at bitCap comes to more than maxReportBytes, so it is always seen as
        // clamped.
        std::uint64_t bytesNeeded = (longest + 7) / 8 + idByte;
        if (bytesNeeded > maxReportBytes)
        {
            bytesNeeded = maxReportBytes;
            clamped = true;
        }
        *sizes[kind] = std::size_t(bytesNeeded);
    }
    if (clamped && info.error.empty())
        info.error = "report longer than " + std::to_string(maxReportBytes) + " bytes";
    return info;
}

} // namespace hid
