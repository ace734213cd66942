/*
 * Turns a mount source such as "/dev/sdb1" into facts about its disk, USB device, size and FAT
 * volume. Each lookup first reduces the source to a plain device name and resolves it to a sysfs
 * folder; a step that finds nothing gives nullopt. From that folder the code climbs to the USB
 * device, steps up to the disk, or reads the size and the device numbers. The search for disks
 * runs the other way, from the block device list up to USB. The map object keeps only its root
 * paths and caches nothing, so each answer is read afresh.
 */
#include "platform/storage/BlockDevices.h"

#include "platform/system/SysfsTree.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace storage {

namespace {

constexpr std::string_view devPrefix = "/dev/";
constexpr std::size_t maxUdevRecordBytes = 256 * 1024;

// "sdb1" from "/dev/sdb1"; nullopt for anything that is not a plain device name.
std::optional<std::string> deviceName(std::string_view source)
{
    // A source shorter than the prefix is compared as it is and fails, so "tmpfs" ends here and
    // the substr below always starts within the text.
    if (source.substr(0, devPrefix.size()) != devPrefix)
        return std::nullopt;
    const auto name = source.substr(devPrefix.size());
    if (!sysfs::isPlainName(name))
        return std::nullopt;
    return std::string(name);
}

// Either sign is enough: the "partition" file that sysfs gives a partition, or the DEVTYPE in its
// uevent.
bool isPartition(const sysfs::Tree& tree, const std::string& folder)
{
    return tree.exists(folder + "/partition") || tree.ueventValue(folder, "DEVTYPE") == "partition";
}

// "NO\x20NAME" -> "NO NAME" (udev's encoding of labels).
std::string decodeUdevText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // An escape needs all four characters, so a backslash near the end of the text is copied
        // as it stands.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 3])))
        {
            const auto value = sysfs::parseHex16(text.substr(i + 2, 2));
            // \x00 is not decoded and stays as visible text, which keeps NUL characters out of the
            // label.
            if (value != 0)
            {
                out += static_cast<char>(value);
                // Skips "x20"; the loop's own increment then steps over the backslash's place.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return sysfs::sanitiseUtf8(out);
}

struct UdevRecord
{
    bool present = false;
    std::string fsType, fsUuid, label, labelEncoded;
};

// Collects the four file system properties of one udev record. When a key comes twice the last
// value stands, and a file that can't be read leaves present false.
UdevRecord readUdevRecord(const std::string& path)
{
    UdevRecord record;
    const auto text = sysfs::readFile(path, maxUdevRecordBytes);
    if (!text)
        return record;
    record.present = true;
    std::size_t pos = 0;
    while (pos < text->size())
    {
        std::size_t end = text->find('\n', pos);
        if (end == std::string::npos)
            end = text->size();
        const std::string_view line(text->data() + pos, end - pos);
        // For a last line without a newline this goes one past the size, which ends the loop.
        pos = end + 1;
        if (line.substr(0, 2) != "E:")
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // In "E:ID_FS_TYPE=vfat" the '=' is at 12, so the key is the 10 characters from 2. Only
        // the first '=' splits; later ones belong to the value.
        const auto key = line.substr(2, eq - 2);
        const auto value = std::string(line.substr(eq + 1));
        if (key == "ID_FS_TYPE")
            record.fsType = value;
        else if (key == "ID_FS_UUID")
            record.fsUuid = value;
        else if (key == "ID_FS_LABEL")
            record.label = value;
        else if (key == "ID_FS_LABEL_ENC")
            record.labelEncoded = value;
    }
    return record;
}

} // namespace

bool sourceIsOnDisk(std::string_view source, const BlockDisk& disk)
{
    const auto name = deviceName(source);
    // A disk without a name matches nothing, even if it lists partitions.
    if (!name || disk.name.empty())
        return false;
    return *name == disk.name || std::find(disk.partitions.begin(), disk.partitions.end(), *name) != disk.partitions.end();
}

SysfsBlockDeviceMap::SysfsBlockDeviceMap() : SysfsBlockDeviceMap(Roots{}) {}

SysfsBlockDeviceMap::SysfsBlockDeviceMap(Roots r) : roots(std::move(r)) {}

// Shared first step of the lookups by source. It tries /class/block before /block, and gives
// nullopt when the source is no plain device name or neither entry resolves.
std::optional<std::string> SysfsBlockDeviceMap::folderOf(const std::string& source) const
{
    const auto name = deviceName(source);
    if (!name)
        return std::nullopt;
    const sysfs::Tree tree(roots.sys);
    auto folder = tree.resolve("/class/block/" + *name);
    if (!folder)
        folder = tree.resolve("/block/" + *name);
    return folder;
}

std::vector<BlockDisk> SysfsBlockDeviceMap::disksOf(std::uint16_t vendorId, std::uint16_t productId, const std::string& serial)
{
    const sysfs::Tree tree(roots.sys);
    auto names = tree.list("/class/block");
    std::string listed = "/class/block/";
    if (names.empty())
    {
        names = tree.list("/block");
        listed = "/block/";
    }

    std::vector<BlockDisk> disks;
    for (const auto& name : names)
    {
        if (!sysfs::isPlainName(name))
            continue;
        const auto folder = tree.resolve(listed + name);
        // Partitions are passed over here and gathered below from their disk's folder, so they
        // never appear as disks of their own.
        if (!folder || isPartition(tree, *folder))
            continue;
        const auto usbFolder = tree.usbDeviceAbove(*folder);
        if (!usbFolder)
            continue;
        const auto device = usb::readDeviceInfo(tree, *usbFolder);
        // All three must match exactly. One USB device can still give several disks, as a card
        // reader with several slots does.
        if (device.vendorId != vendorId || device.productId != productId || device.serialNumber != serial)
            continue;

        BlockDisk disk;
        disk.name = sysfs::baseName(*folder);
        std::vector<std::pair<int, std::string>> parts;
        for (const auto& child : tree.list(*folder))
        {
            const auto childFolder = *folder + "/" + child;
            // A disk's folder also holds attribute files and folders such as "queue"; only
            // directories that pass isPartition count.
            if (sysfs::isPlainName(child) && tree.isDirectory(childFolder) && isPartition(tree, childFolder))
                parts.emplace_back(sysfs::parseInt(tree.read(childFolder + "/partition").value_or("")), child);
        }
        // Sorts by partition number first: (2, "sdb2") comes before (10, "sdb10"), where sorting
        // by name would swap them.
        std::sort(parts.begin(), parts.end());
        for (auto& p : parts)
            disk.partitions.push_back(std::move(p.second));
        if (std::none_of(disks.begin(), disks.end(), [&](const BlockDisk& d) { return d.name == disk.name; }))
            disks.push_back(std::move(disk));
    }
    return disks;
}

std::optional<usb::DeviceInfo> SysfsBlockDeviceMap::usbDeviceOf(const std::string& source)
{
    const auto folder = folderOf(source);
    if (!folder)
        return std::nullopt;
    const sysfs::Tree tree(roots.sys);
    const auto usbFolder = tree.usbDeviceAbove(*folder);
    if (!usbFolder)
        return std::nullopt;
    return usb::readDeviceInfo(tree, *usbFolder);
}

std::optional<std::string> SysfsBlockDeviceMap::diskOf(const std::string& source)
{
    const auto folder = folderOf(source);
    if (!folder)
        return std::nullopt;
    const sysfs::Tree tree(roots.sys);
    // A partition's folder lies directly inside its disk's folder, so one step up gives the disk.
    const auto diskFolder = isPartition(tree, *folder) ? sysfs::parentOf(*folder) : *folder;
    return std::string(devPrefix) + sysfs::baseName(diskFolder);
}

std::optional<std::uint64_t> SysfsBlockDeviceMap::sizeBytes(const std::string& source)
{
    const auto folder = folderOf(source);
    if (!folder)
        return std::nullopt;
    const sysfs::Tree tree(roots.sys);
    // sysfs counts in 512-byte units whatever the device's sector size.
    const auto sectors = sysfs::parseUint64(tree.read(*folder + "/size").value_or(""));
    // Anything above 2^55 - 1 sectors would overflow the product below. As an example, 2048
    // sectors give 1048576 bytes.
    if (!sectors || *sectors > UINT64_MAX / 512)
        return std::nullopt;
    return *sectors * 512;
}

std::optional<FatVolumeInfo> SysfsBlockDeviceMap::fatVolume(const std::string& source)
{
    const auto folder = folderOf(source);
    if (!folder)
        return std::nullopt;
    const sysfs::Tree tree(roots.sys);

    // udev has probed the file system already and its record is readable by
    // every user; the device node usually is not.
    const auto numbers = tree.read(*folder + "/dev");
    // The text becomes part of a file name, "8:17" giving "b8:17" in the udev folder, so it must
    // hold a colon and no slash.
    if (numbers && numbers->find('/') == std::string::npos && numbers->find(':') != std::string::npos)
    {
        const auto record = readUdevRecord(roots.udevData + "/b" + *numbers);
        if (record.present && !record.fsType.empty())
        {
            // Once udev has named a file system its word is final: another type, or a serial that
            // does not parse, gives nullopt without a look at the boot sector.
            if (record.fsType != "vfat")
                return std::nullopt;
            const auto serial = parseFatSerialText(record.fsUuid);
            if (!serial)
                return std::nullopt;
            FatVolumeInfo info;
            info.serial = *serial;
            // udev puts underscores for blanks in the plain label, so the encoded one is
            // preferred.
            info.label = !record.labelEncoded.empty() ? decodeUdevText(record.labelEncoded) : sysfs::sanitiseUtf8(record.label);
            return info;
        }
    }
    // Reached when there are no usable device numbers, no record, or a record without a file
    // system type. The node's name comes from the resolved folder.
    return readFatVolumeInfo(roots.dev + "/" + sysfs::baseName(*folder));
}

} // namespace storage
