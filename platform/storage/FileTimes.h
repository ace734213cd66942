// When a file came into being, for the dates the recordings library shows
// and keys its recordings by. Linux's stat gives no such time (st_ctime is
// the last change of the inode, which a rename or chmod moves), so the birth
// time comes from statx, and the modification time stands in where the file
// system keeps no birth time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace storage {

class FileTimes
{
public:
    virtual ~FileTimes() = default;

    // Milliseconds since 1970-01-01 UTC; nullopt when the file's times cannot
    // be read. Any thread.
    virtual std::optional<std::int64_t> creationTimeMs(const std::string& path) const = 0;
    // The same for the file open at descriptor, named path: one look-up of
    // its path fewer. By path unless a kind answers from the descriptor.
    virtual std::optional<std::int64_t> openCreationTimeMs(int descriptor, const std::string& path) const
    {
        (void) descriptor;
        return creationTimeMs(path);
    }
};

// The running system's file times (statxCreationTimeMs).
const FileTimes& systemFileTimes();

// statx of path, following a symbolic link: the birth time when the file
// system reports one (STATX_BTIME in the answer's mask), else the
// modification time.
std::optional<std::int64_t> statxCreationTimeMs(const std::string& path);
// The same of the file open at descriptor.
std::optional<std::int64_t> statxCreationTimeMs(int descriptor);

} // namespace storage
