#include "platform/system/RunningExecutable.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

std::string runningExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty() || path[0] != '/')
        return {};
    // A binary replaced while it runs (an install over it) is named with this
    // mark; what lies beside its path is the new install's.
    constexpr std::string_view replaced = " (deleted)";
    if (path.size() > replaced.size() && path.compare(path.size() - replaced.size(), replaced.size(), replaced) == 0
        && !std::filesystem::exists(path, error))
        path.resize(path.size() - replaced.size());
    return path;
}

} // namespace platform
