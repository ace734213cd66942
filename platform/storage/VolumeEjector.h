// Ejecting a mounted removable volume, and flushing file system caches.
#pragma once

#include <string>
#include <vector>

class Clock;

namespace storage {

class BlockDeviceMap;
class MountTable;

class VolumeEjector
{
public:
    virtual ~VolumeEjector() = default;

    // Unmounts the volume mounted at exactly mountPath and, once nothing else
    // of its disk is mounted, powers the disk off where the system allows it.
    // True when the volume was unmounted.
    virtual bool eject(const std::string& mountPath) = 0;

    // Writes every cached file system change to its device (sync).
    virtual void flush() = 0;
};

// Through the desktop's disk service (udisksctl, which lets a user unmount
// what the desktop mounted for them), else umount; each run as its own
// program with an argument vector, never through a shell.
class SpawnVolumeEjector final : public VolumeEjector
{
public:
    struct Tools
    {
        std::string udisksctl = "/usr/bin/udisksctl";
        std::string umount = "/usr/bin/umount";
        int timeoutMs = 60000; // per tool run
    };

    SpawnVolumeEjector(MountTable& mounts, BlockDeviceMap& blocks, Clock& clock);
    SpawnVolumeEjector(MountTable& mounts, BlockDeviceMap& blocks, Clock& clock, Tools tools);

    bool eject(const std::string& mountPath) override;
    void flush() override;

private:
    bool run(const std::string& tool, const std::vector<std::string>& arguments);

    MountTable& mounts;
    BlockDeviceMap& blocks;
    Clock& clock;
    Tools tools;
};

} // namespace storage
