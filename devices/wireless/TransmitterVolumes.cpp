#include "devices/wireless/TransmitterVolumes.h"

#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Every hex digit shifts in 4 bits; only the last 32 bits stay, as in the
// unit's own register. A text without a single digit names no unit (a unit
// without a serial must not claim a volume whose serial is 0).
std::optional<std::uint32_t> parseIdentifier(std::string_view text)
{
    std::optional<std::uint32_t> id;
    for (const char c : text)
        if (const auto digit = hexDigit(c))
            id = (id.value_or(0u) << 4) | *digit;
    return id;
}

bool namesTransmitter(std::string_view text)
{
    for (const std::string_view mark :
         { std::string_view("Wireless"), std::string_view("Sedge"), std::string_view("NO NAME") })
        if (text.find(mark) != std::string_view::npos)
            return true;
    return false;
}

bool isFat(std::string_view fsType)
{
    return fsType == "vfat" || fsType == "msdos";
}

// "/dev/<name>"; the map judges the name itself.
bool isBlockDeviceSource(std::string_view source)
{
    constexpr std::string_view dev = "/dev/";
    return source.size() > dev.size() && source.starts_with(dev);
}

} // namespace

std::string findTransmitterVolume(const std::string& diskIdentifier, storage::MountTable& mounts,
                                  storage::BlockDeviceMap& blocks)
{
    const auto id = parseIdentifier(diskIdentifier);
    if (!id)
        return {};
    const auto entries = mounts.list();
    if (!entries)
        return {};

    for (const auto& entry : *entries)
    {
        if (!isFat(entry.fsType) || !isBlockDeviceSource(entry.source))
            continue;
        // A later mount on the same point hides this one; its path would
        // lead into the other file system.
        if (storage::findMount(*entries, entry.mountPoint) != entry)
            continue;
        const auto fat = blocks.fatVolume(entry.source);
        if (!fat || fat->serial != *id)
            continue;
        if (namesTransmitter(entry.mountPoint) || fat->label.empty() || namesTransmitter(fat->label))
            return entry.mountPoint;
    }
    return {};
}

std::string findTransmitterVolume(const std::string& diskIdentifier)
{
    storage::ProcMountTable mounts;
    storage::SysfsBlockDeviceMap blocks;
    return findTransmitterVolume(diskIdentifier, mounts, blocks);
}
