/*
 * Builds the mount folders of the current user from the account database, and turns the entries of
 * given roots into full paths.
 */
#include "platform/storage/VolumeRoots.h"

#include "platform/system/SysfsTree.h"

#include <pwd.h>
#include <unistd.h>

namespace storage {

std::vector<std::string> defaultVolumeRoots()
{
    // The account name from the user database, not from the environment.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. The
    // name becomes a path component and must be a plain one.
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr
        || !sysfs::isPlainName(found->pw_name))
        return {};
    const std::string user = found->pw_name;
    return { "/media/" + user, "/run/media/" + user };
}

std::vector<std::string> listVolumes(const std::vector<std::string>& roots)
{
    const sysfs::Tree fileSystem("");
    std::vector<std::string> volumes;
    for (const auto& root : roots)
    {
        if (root.empty())
            continue;
        // "/media/u" and "/media/u/" both give "/media/u/".
        const std::string prefix = root.back() == '/' ? root : root + "/";
        for (const auto& name : fileSystem.list(root))
            volumes.push_back(prefix + name);
    }
    return volumes;
}

} // namespace storage
