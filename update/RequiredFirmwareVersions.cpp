/*
 * Holds the table behind one mutex and hands out copies, so a result stays usable after another
 * thread has replaced the table. The row builder touches no shared state; its rows count only once
 * they are passed to the setter.
 */
#include "update/RequiredFirmwareVersions.h"

#include "engine/KnownUsbDevices.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex tableMutex;
std::vector<RequiredFirmwareVersion>& table()
{
    static std::vector<RequiredFirmwareVersion> entries;
    return entries;
}

} // namespace

std::vector<RequiredFirmwareVersion> requiredFirmwareVersions()
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return table();
}

void setRequiredFirmwareVersions(std::vector<RequiredFirmwareVersion> entries)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    table() = std::move(entries);
}

std::optional<RequiredFirmwareVersion> requiredFirmwareVersionFor(std::uint16_t productId)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    // The first match wins, so a second row with the same product id is never returned. An id
    // without a row gives nullopt, which callers can tell from a row with version 0.0.0.
    for (const auto& e : table())
        if (e.productId == productId)
            return e;
    return std::nullopt;
}

std::vector<RequiredFirmwareVersion> consoleFirmwareTable(VersionTriple flagship, VersionTriple compact,
                                                          VersionTriple streaming)
{
    std::vector<RequiredFirmwareVersion> rows;
    for (auto id : flagshipConsoleProductIds)
        rows.push_back({id, flagship, {}, 0});
    for (auto id : compactConsoleProductIds)
        rows.push_back({id, compact, {}, 0});
    for (auto id : streamingConsoleProductIds)
        rows.push_back({id, streaming, {}, 0});
    return rows;
}
