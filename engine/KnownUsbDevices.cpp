#include "engine/KnownUsbDevices.h"

#include "engine/UsbVendorIds.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <mutex>
#include <shared_mutex>

namespace {

std::vector<KnownUsbDevice> makeKnownUsbDevices()
{
    struct Row
    {
        std::uint16_t productId;
        std::uint16_t bootloaderProductId;
        const char* name;
    };
    constexpr std::uint16_t none = noBootloaderProductId;
    static constexpr Row makerRows[] = {
        { 8, 9, "Dunlin" },
        { 10, 11, "Karst One" },
        { 3, 4, "Quillon" },
        { 21, 22, "Quillon Mini" },
        { 26, 27, "Sable Egret" },
        { 30, none, "Airlet II" },
        { 31, none, "Airlet II" },
        { 45, none, "Airlet II" },
        { 46, none, "Airlet II" },
        { 41, none, "Airlet II" },
        { 42, none, "Airlet II" },
        { 68, none, "Minnow" },
        { 70, none, "Minnow" },
        { 60, 61, "Siskin Digital" },
        { 86, none, "Vesper" },
        { 88, none, "Vesper" },
        { 95, none, "Airlet" },
        { 97, none, "Airlet" },
        { 99, none, "Sedge" },
        { 105, none, "Pipit" },
        { 106, none, "Pipit" },
        { 125, none, "Pipit CAMERA" },
        { 129, none, "Pipit CAMERA" },
        { 110, none, "KELMLink II" },
        { 112, none, "KELMLink II" },
        { 34, none, "Sable Finch" },
        { 28, 29, "Sable 2" },
        { 35, none, "Karst Mini" },
        { 51, 52, "Orca Alpha" },
        { 48, none, "Mixara Studio" },
        { 55, none, "Mixara Studio" },
        { 114, none, "Mixara Studio" },
        { 120, none, "Mixara Studio" },
        { 79, none, "Mixara COMPACT" },
        { 80, none, "Mixara COMPACT" },
        { 115, none, "Mixara COMPACT" },
        { 121, none, "Mixara COMPACT" },
        { 58, 59, "Orca Gamma" },
        { 62, 63, "Orca Beta" },
        { 53, 54, "Quillon+" },
        { 74, 75, "Bramble USB" },
        { 76, 77, "Linnet 5th Gen" },
        { 84, 77, "Linnet 5th Gen" },
        { 56, none, "Tidel" },
        { 85, none, "Tidel" },
        { 90, 91, "Charge Case (Vesper)" },
        { 101, 103, "Kelm Hub" },
        { 122, 123, "Rudode Zava (Zadazo)" },
    };

    std::vector<KnownUsbDevice> rows;
    rows.reserve(std::size(makerRows) + 1);
    for (const auto& r : makerRows)
        rows.push_back({ makerUsbVendorId, r.productId, r.bootloaderProductId, r.name });
    rows.push_back({ shrikeUsbVendorId, 61, none, "SHRIKE TX" });
    return rows;
}

// Written only during start-up before any device thread exists; the lock
// keeps a restart or a test that narrows the list safe all the same.
struct ActiveList
{
    std::shared_mutex mutex;
    std::vector<KnownUsbDevice> rows = knownUsbDevices();
};

ActiveList& activeList()
{
    static ActiveList list;
    return list;
}

bool matches(const KnownUsbDevice& row, std::uint16_t productId)
{
    return row.productId == productId
           || (row.bootloaderProductId != noBootloaderProductId && row.bootloaderProductId == productId);
}

template <std::size_t N>
bool contains(const std::array<int, N>& ids, int productId)
{
    return std::find(ids.begin(), ids.end(), productId) != ids.end();
}

} // namespace

const std::vector<KnownUsbDevice>& knownUsbDevices()
{
    static const std::vector<KnownUsbDevice> rows = makeKnownUsbDevices();
    return rows;
}

std::vector<KnownUsbDevice> supportedUsbDevices()
{
    auto& list = activeList();
    std::shared_lock lock(list.mutex);
    return list.rows;
}

void RestrictSupportedUsbDevices(const std::vector<std::uint16_t>& productIds)
{
    std::vector<KnownUsbDevice> rows;
    for (const auto id : productIds)
    {
        const auto& known = knownUsbDevices();
        const auto it = std::find_if(known.begin(), known.end(), [id](const KnownUsbDevice& r) { return r.productId == id; });
        if (it != known.end())
            rows.push_back(*it);
    }
    auto& list = activeList();
    std::unique_lock lock(list.mutex);
    list.rows = std::move(rows);
}

void ResetSupportedUsbDevices()
{
    auto& list = activeList();
    std::unique_lock lock(list.mutex);
    list.rows = knownUsbDevices();
}

std::optional<KnownUsbDevice> FindSupportedUsbDevice(std::uint16_t vendorId, std::uint16_t productId)
{
    auto& list = activeList();
    std::shared_lock lock(list.mutex);
    for (const auto& row : list.rows)
        if (row.vendorId == vendorId && matches(row, productId))
            return row;
    return std::nullopt;
}

std::optional<KnownUsbDevice> FindSupportedUsbDeviceExact(std::uint16_t vendorId, std::uint16_t productId)
{
    auto& list = activeList();
    std::shared_lock lock(list.mutex);
    for (const auto& row : list.rows)
        if (row.vendorId == vendorId && row.productId == productId)
            return row;
    return std::nullopt;
}

bool IsBootloaderProductId(std::uint16_t vendorId, std::uint16_t productId)
{
    if (productId == noBootloaderProductId)
        return false;
    auto& list = activeList();
    std::shared_lock lock(list.mutex);
    return std::any_of(list.rows.begin(), list.rows.end(), [&](const KnownUsbDevice& r) {
        return r.vendorId == vendorId && r.bootloaderProductId == productId;
    });
}

std::string GetUsbDeviceDisplayName(std::uint16_t productId)
{
    const auto row = FindSupportedUsbDevice(makerUsbVendorId, productId);
    return row ? row->name : std::string();
}

bool isWirelessTransmitter(int productId)
{
    static constexpr std::array<int, 10> ids { 30, 41, 45, 61, 68, 86, 95, 99, 105, 110 };
    return contains(ids, productId);
}

bool isWirelessReceiver(int productId)
{
    static constexpr std::array<int, 10> ids { 31, 42, 46, 70, 88, 97, 106, 112, 125, 129 };
    return contains(ids, productId);
}

bool isConsoleDevice(int productId)
{
    const auto in = [productId](const auto& ids) {
        return std::find(std::begin(ids), std::end(ids), productId) != std::end(ids);
    };
    return in(flagshipConsoleProductIds) || in(compactConsoleProductIds) || in(streamingConsoleProductIds);
}
