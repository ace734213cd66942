/*
 * Keeps mounts, block devices and ejections in memory behind the interfaces the program uses.
 * Tests fill the tables and switch failures on, while the code under test reads them, possibly
 * from another thread, so each object guards its state with its own mutex. The ejector is the one
 * link between them: a successful ejection goes on to remove the mount from the attached table.
 */
#include "platform/storage/FakeStorage.h"

#include <algorithm>

namespace storage {

std::optional<std::vector<MountEntry>> FakeMountTable::list()
{
    std::lock_guard lock(mutex);
    // A failed read is nullopt, which callers can tell from an empty table.
    if (failing)
        return std::nullopt;
    return entries;
}

void FakeMountTable::set(std::vector<MountEntry> e)
{
    std::lock_guard lock(mutex);
    entries = std::move(e);
}

void FakeMountTable::mount(MountEntry entry)
{
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
}

bool FakeMountTable::unmount(const std::string& mountPoint)
{
    std::lock_guard lock(mutex);
    const auto visible = findMount(entries, mountPoint);
    if (!visible)
        return false;
    // Searches from the end, so of several equal entries the one mounted last goes and the earlier
    // ones stay.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (*it == *visible)
        {
            // A reverse iterator's base() is one past its element, hence the next(). With three
            // entries and a match on the last, this erases index 2.
            entries.erase(std::next(it).base());
            return true;
        }
    return false;
}

void FakeMountTable::setFailing(bool f)
{
    std::lock_guard lock(mutex);
    failing = f;
}

void FakeBlockDeviceMap::add(const std::string& source, Volume volume)
{
    std::lock_guard lock(mutex);
    // Adding a source again replaces its volume.
    volumes[source] = std::move(volume);
}

void FakeBlockDeviceMap::remove(const std::string& source)
{
    std::lock_guard lock(mutex);
    volumes.erase(source);
}

std::vector<BlockDisk> FakeBlockDeviceMap::disksOf(std::uint16_t vendorId, std::uint16_t productId, const std::string& serial)
{
    std::lock_guard lock(mutex);
    std::vector<BlockDisk> disks;
    const auto nameOf = [](const std::string& path) { return path.rfind("/dev/", 0) == 0 ? path.substr(5) : path; };
    for (const auto& [source, v] : volumes)
    {
        if (!v.usb || v.usb->vendorId != vendorId || v.usb->productId != productId || v.usb->serialNumber != serial)
            continue;
        // A volume with an empty disk stands for the disk itself. "/dev/sdb" and a "/dev/sdb1"
        // whose disk is "/dev/sdb" therefore end in one BlockDisk, "sdb" with the partition
        // "sdb1".
        const std::string diskName = nameOf(v.disk.empty() ? source : v.disk);
        auto it = std::find_if(disks.begin(), disks.end(), [&](const BlockDisk& d) { return d.name == diskName; });
        if (it == disks.end())
        {
            disks.push_back(BlockDisk { diskName, {} });
            it = disks.end() - 1;
        }
        if (!v.disk.empty())
            it->partitions.push_back(nameOf(source));
    }
    return disks;
}

std::optional<usb::DeviceInfo> FakeBlockDeviceMap::usbDeviceOf(const std::string& source)
{
    std::lock_guard lock(mutex);
    const auto it = volumes.find(source);
    // An unknown source and a known one without a USB device both give nullopt.
    return it == volumes.end() ? std::nullopt : it->second.usb;
}

std::optional<std::string> FakeBlockDeviceMap::diskOf(const std::string& source)
{
    std::lock_guard lock(mutex);
    const auto it = volumes.find(source);
    if (it == volumes.end())
        return std::nullopt;
    return it->second.disk.empty() ? source : it->second.disk;
}

std::optional<std::uint64_t> FakeBlockDeviceMap::sizeBytes(const std::string& source)
{
    std::lock_guard lock(mutex);
    const auto it = volumes.find(source);
    return it == volumes.end() ? std::nullopt : it->second.sizeBytes;
}

std::optional<FatVolumeInfo> FakeBlockDeviceMap::fatVolume(const std::string& source)
{
    std::lock_guard lock(mutex);
    const auto it = volumes.find(source);
    return it == volumes.end() ? std::nullopt : it->second.fat;
}

// Records the path whatever the outcome. With a table attached, success also needs a mount at that
// path, since the answer is then that of unmount().
bool FakeVolumeEjector::eject(const std::string& mountPath)
{
    bool succeeds;
    {
        // The lock ends with this block, so the table's mutex is never taken while this one is
        // held.
        std::lock_guard lock(mutex);
        paths.push_back(mountPath);
        succeeds = result;
    }
    if (succeeds && mounts != nullptr)
        return mounts->unmount(mountPath);
    return succeeds;
}

void FakeVolumeEjector::flush()
{
    std::lock_guard lock(mutex);
    ++flushCount;
}

void FakeVolumeEjector::setResult(bool succeeds)
{
    std::lock_guard lock(mutex);
    result = succeeds;
}

std::vector<std::string> FakeVolumeEjector::ejected() const
{
    std::lock_guard lock(mutex);
    return paths;
}

int FakeVolumeEjector::flushes() const
{
    std::lock_guard lock(mutex);
    return flushCount;
}

} // namespace storage
