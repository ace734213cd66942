/*
 * Unmounts a volume given its mount path, first through udisksctl with the device that the mount
 * table names, then through umount with the path itself. After a successful udisksctl run the
 * table is read a second time, and the whole disk is powered off when nothing of it is still
 * mounted. The outcome is that of the unmount alone.
 */
#include "platform/storage/VolumeEjector.h"

#include "platform/storage/BlockDevices.h"
#include "platform/storage/MountTable.h"
#include "platform/system/SpawnProgram.h"

#include <unistd.h>

namespace storage {

namespace {

bool isExecutable(const std::string& path)
{
    return !path.empty() && path.front() == '/' && ::access(path.c_str(), X_OK) == 0;
}

bool isDeviceNode(const std::string& source)
{
    // A device path can never be taken for an option of the tool.
    return source.rfind("/dev/", 0) == 0 && source.size() > 5;
}

} // namespace

SpawnVolumeEjector::SpawnVolumeEjector(MountTable& m, BlockDeviceMap& b, Clock& c) : SpawnVolumeEjector(m, b, c, Tools{}) {}

SpawnVolumeEjector::SpawnVolumeEjector(MountTable& m, BlockDeviceMap& b, Clock& c, Tools t)
    : mounts(m), blocks(b), clock(c), tools(std::move(t))
{
}

bool SpawnVolumeEjector::run(const std::string& tool, const std::vector<std::string>& arguments)
{
    // No status at all and a non-zero exit both count as failure.
    const auto status = platform::runProgram(tool, arguments, clock, tools.timeoutMs);
    return status && *status == 0;
}

bool SpawnVolumeEjector::eject(const std::string& mountPath)
{
    if (mountPath.empty() || mountPath.front() != '/')
        return false;

    // A table that cannot be read is not the same as "nothing mounted": entry stays empty, the
    // udisksctl step is skipped and umount still gets the path.
    const auto entries = mounts.list();
    std::optional<MountEntry> entry;
    if (entries)
    {
        entry = findMount(*entries, mountPath);
        if (!entry)
            return false; // nothing mounted there
    }

    if (entry && isDeviceNode(entry->source) && isExecutable(tools.udisksctl))
    {
        if (run(tools.udisksctl, { "unmount", "--no-user-interaction", "-b", entry->source }))
        {
            // Power the disk off only when none of its volumes is mounted any more.
            const auto disk = blocks.diskOf(entry->source).value_or(entry->source);
            bool diskStillMounted = false;
            if (const auto after = mounts.list())
            {
                // If /dev/sdb1 and /dev/sdb2 both map to /dev/sdb, ejecting the first while the
                // second is mounted leaves the disk powered.
                for (const auto& other : *after)
                    if (isDeviceNode(other.source) && blocks.diskOf(other.source).value_or(other.source) == disk)
                        diskStillMounted = true;
            }
            else
            {
                // Without a second reading the disk counts as in use, so it keeps its power.
                diskStillMounted = true;
            }
            if (!diskStillMounted && isDeviceNode(disk))
                run(tools.udisksctl, { "power-off", "--no-user-interaction", "-b", disk });
            return true;
        }
    }

    // Also reached when udisksctl ran and failed.
    if (isExecutable(tools.umount))
        return run(tools.umount, { "--", mountPath });
    return false;
}

void SpawnVolumeEjector::flush()
{
    ::sync();
}

} // namespace storage
