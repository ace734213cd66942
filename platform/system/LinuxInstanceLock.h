// InstanceLock on flock(2) over "<folder>/<name>.lock". The folder is the
// user's runtime folder ($XDG_RUNTIME_DIR), else the user's cache folder
// ($XDG_CACHE_HOME, or ~/.cache), never a folder
// other users can write to. flock and fcntl locks do not see each other on
// Linux: everything that tests for these locks must use flock.
#pragma once

#include "common/Clock.h"
#include "platform/system/InstanceLock.h"

#include <string>

class LinuxInstanceLock final : public InstanceLock
{
public:
    // folder empty: defaultFolder() of the process environment.
    explicit LinuxInstanceLock(Clock& clock = systemClock(), std::string folder = {});

    Result acquire(const std::string& name, int timeoutMs) override;

    // xdgRuntimeDir when it is an absolute path to a folder of ours that no
    // one else may enter; otherwise xdgCacheHome when it is absolute, else
    // "<home>/.cache", created (0700) when missing. home empty: the account's
    // home folder. Empty when neither is usable.
    static std::string defaultFolder(const std::string& xdgRuntimeDir, const std::string& home,
                                     const std::string& xdgCacheHome = {});

    const std::string& folder() const { return lockFolder; }

private:
    Clock& clock;
    std::string lockFolder;
    std::string folderProblem; // why lockFolder is empty
};
