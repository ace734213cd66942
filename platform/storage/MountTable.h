// The mounted file systems of the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

struct MountEntry
{
    std::string mountPoint; // "/media/anna/NO NAME"
    std::string source;     // what is mounted: "/dev/sdb1", "tmpfs", ...
    std::string fsType;     // "vfat", "exfat", "ext4", ...

    bool operator==(const MountEntry&) const = default;
};

class MountTable
{
public:
    virtual ~MountTable() = default;

    // Every mount in the system's order (later mounts over the same point
    // hide earlier ones); nullopt when the list cannot be read.
    virtual std::optional<std::vector<MountEntry>> list() = 0;
};

// /proc/self/mountinfo (path injectable).
class ProcMountTable final : public MountTable
{
public:
    explicit ProcMountTable(std::string mountInfoPath = "/proc/self/mountinfo");
    std::optional<std::vector<MountEntry>> list() override;

private:
    std::string path;
};

// The entries of a mountinfo text; malformed lines are skipped. Octal
// escapes ("\040" for a blank) are decoded.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// The visible mount at exactly this mount point (a trailing "/" is ignored;
// never a prefix or substring match), nullopt when nothing is mounted there.
std::optional<MountEntry> findMount(const std::vector<MountEntry>& entries, std::string_view mountPoint);

} // namespace storage
