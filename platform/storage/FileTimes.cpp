/*
 * Asks statx about one file, by path or by open descriptor, and turns the answer into
 * milliseconds. Both public functions check their argument and meet in creationTimeMsAt, which
 * chooses between birth and modification time; the object handed out by systemFileTimes only
 * forwards to them.
 */
#include "platform/storage/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace storage {

namespace {

std::int64_t toMs(const statx_timestamp& t)
{
    // tv_nsec counts forward from tv_sec even before 1970, so -1 s and 500000000 ns give -1000 +
    // 500 = -500.
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + static_cast<std::int64_t>(t.tv_nsec / 1000000);
}

class SystemFileTimes final : public FileTimes
{
public:
    std::optional<std::int64_t> creationTimeMs(const std::string& path) const override
    {
        return statxCreationTimeMs(path);
    }
    std::optional<std::int64_t> openCreationTimeMs(int descriptor, const std::string&) const override
    {
        return statxCreationTimeMs(descriptor);
    }
};

std::optional<std::int64_t> creationTimeMsAt(int folder, const char* path, int flags)
{
    struct statx answer
    {
    };
    if (::statx(folder, path, AT_STATX_SYNC_AS_STAT | flags, STATX_BTIME | STATX_MTIME, &answer) != 0)
        return std::nullopt;
    if ((answer.stx_mask & STATX_BTIME) != 0)
        return toMs(answer.stx_btime);
    if ((answer.stx_mask & STATX_MTIME) != 0)
        return toMs(answer.stx_mtime);
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> statxCreationTimeMs(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return std::nullopt;
    return creationTimeMsAt(AT_FDCWD, path.c_str(), 0);
}

std::optional<std::int64_t> statxCreationTimeMs(int descriptor)
{
    if (descriptor < 0)
        return std::nullopt;
    // With AT_EMPTY_PATH the empty path means the descriptor itself, so a renamed file is still
    // the one examined.
    return creationTimeMsAt(descriptor, "", AT_EMPTY_PATH);
}

const FileTimes& systemFileTimes()
{
    static const SystemFileTimes times;
    return times;
}

} // namespace storage
