/*
 * Takes a named lock by holding an exclusive flock on a file in a folder that the constructor
 * settles once. acquire repeats tryLock, sleeping in between, until the lock is taken, the file
 * proves unusable or the deadline passes. A locked descriptor passes from Fd to a FlockHold, whose
 * destructor unlocks and closes it; on every other path Fd closes it. When no folder was found,
 * acquire reports the reason kept by the constructor.
 */
#include "platform/system/LinuxInstanceLock.h"

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FlockHold final : public InstanceLock::Hold
{
public:
    explicit FlockHold(int f) : fd(f) {}
    ~FlockHold() override
    {
        // The file stays: removing it would let a waiter lock an inode that
        // a newcomer no longer finds under the name.
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }

private:
    int fd;
};

class Fd
{
public:
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd; }
    // Leaves -1 behind, so the destructor does not close a descriptor that now belongs to a
    // FlockHold; closing it would drop the lock.
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
};

bool isUsableName(const std::string& name)
{
    // With ".lock" added, 200 bytes become 205, within the 255 that Linux file systems commonly
    // allow. A slash would lead out of the folder, and a NUL would cut the name short at c_str().
    return !name.empty() && name.size() <= 200 && name != "." && name != ".."
           && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isOwnPrivateFolder(const std::string& path)
{
    struct stat st {};
    // The mask 077 covers every group and other bit: 0700 passes, 0750 does not.
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Only busy is worth another try; acquire returns at once on the other two.
enum class Attempt { taken, busy, failed };

std::string withError(const std::string& path, int error)
{
    return path + ": " + std::error_code(error, std::generic_category()).message();
}

// failed: problem says which path and why.
Attempt tryLock(const std::string& folder, const std::string& name, int& fdOut, std::string& problem)
{
    // The lock file is opened relative to this descriptor, so it lands in the folder opened here
    // even if the path is renamed meanwhile.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
    {
        problem = withError(folder, errno);
        return Attempt::failed;
    }

    const std::string file = name + ".lock";
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + file;
    // O_NOFOLLOW: a symbolic link planted under the name is refused, never
    // followed to a file someone else chose. O_NONBLOCK: a FIFO there
    // cannot stall the open.
    Fd fd(::openat(dir.get(), file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
    if (fd.get() < 0)
    {
        problem = withError(path, errno);
        return Attempt::failed;
    }

    // fstat looks at the file already open, not at the path, so what is checked is what gets
    // locked.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    {
        // Someone else's file: its owner could hold or drop it at will.
        problem = path + ": not a plain file of this user";
        return Attempt::failed;
    }

    // flock works on a read-only descriptor, so a file others can open is a
    // lock others can hold; one a umask left without our own bits would
    // not open for the next start.
    if ((st.st_mode & 0777) != 0600 && ::fchmod(fd.get(), 0600) != 0)
    {
        problem = withError(path, errno);
        return Attempt::failed;
    }

    // LOCK_NB leaves the waiting to acquire, which has the deadline. Each open has its own flock,
    // so a second acquire of the name within this process is also busy.
    for (;;)
    {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        {
            fdOut = fd.release();
            return Attempt::taken;
        }
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Attempt::busy;
        problem = withError(path, errno);
        return Attempt::failed;
    }
}

std::string accountHome()
{
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    // A return of 0 with a null result means that the user has no entry.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) != 0 || result == nullptr
        || result->pw_dir == nullptr)
        return {};
    return result->pw_dir;
}

std::string envOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// xdgCacheHome when it is absolute (as the settings follow $XDG_CONFIG_HOME),
// else "<home>/.cache"; home empty: the account's home. Empty without an
// absolute folder.
std::string cacheFolderOf(const std::string& home, const std::string& xdgCacheHome)
{
    if (!xdgCacheHome.empty() && xdgCacheHome.front() == '/')
    {
        std::string cache = xdgCacheHome;
        // "/cache//" becomes "/cache"; the size test keeps "/" itself from becoming empty.
        while (cache.size() > 1 && cache.back() == '/')
            cache.pop_back();
        return cache;
    }
    std::string cache = home.empty() ? accountHome() : home;
    if (cache.empty() || cache.front() != '/')
        return {};
    while (cache.size() > 1 && cache.back() == '/')
        cache.pop_back();
    // Home "/" gives "/.cache", and "/home/u/" gives "/home/u/.cache".
    cache += cache == "/" ? ".cache" : "/.cache";
    return cache;
}

InstanceLock::Result unusable(std::string problem)
{
    return {nullptr, InstanceLock::Refusal::unusable, std::move(problem)};
}

} // namespace

LinuxInstanceLock::LinuxInstanceLock(Clock& c, std::string folder) : clock(c), lockFolder(std::move(folder))
{
    if (!lockFolder.empty())
        return;
    // The environment is read only when the caller gave no folder.
    const auto xdgRuntimeDir = envOrEmpty("XDG_RUNTIME_DIR"), home = envOrEmpty("HOME");
    const auto xdgCacheHome = envOrEmpty("XDG_CACHE_HOME");
    lockFolder = defaultFolder(xdgRuntimeDir, home, xdgCacheHome);
    if (!lockFolder.empty())
        return;

    std::string tried;
    // Names the candidates that were set, so that the message shows the user which folders were
    // turned down.
    for (const auto& f : {xdgRuntimeDir, cacheFolderOf(home, xdgCacheHome)})
        if (!f.empty())
            tried += (tried.empty() ? "" : " and ") + f;
    folderProblem = tried.empty() ? "no folder for the lock file: neither XDG_RUNTIME_DIR nor a home folder is known"
                                  : "no usable folder for the lock file (tried " + tried + ")";
}

std::string LinuxInstanceLock::defaultFolder(const std::string& xdgRuntimeDir, const std::string& home,
                                             const std::string& xdgCacheHome)
{
    // The runtime folder must already exist and is never created here; only the cache folder is.
    if (isOwnPrivateFolder(xdgRuntimeDir))
        return xdgRuntimeDir;

    const std::string cache = cacheFolderOf(home, xdgCacheHome);
    if (cache.empty())
        return {};
    ::mkdir(cache.c_str(), 0700);

    // The result of mkdir is not needed: it fails when the folder exists, and stat then judges
    // whatever is there. Only the last level is made, so a missing parent ends in an empty result.
    struct stat st {};
    if (::stat(cache.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return {};
    return cache;
}

InstanceLock::Result LinuxInstanceLock::acquire(const std::string& name, int timeoutMs)
{
    if (lockFolder.empty())
        return unusable(folderProblem);
    if (!isUsableName(name))
        return unusable("\"" + name + "\" cannot name a lock file");

    // Fixed once, so that all tries and sleeps share one time limit.
    const std::int64_t deadline = clock.nowMs() + std::max(0, timeoutMs);
    for (;;)
    {
        int fd = -1;
        std::string problem;
        switch (tryLock(lockFolder, name, fd, problem))
        {
            case Attempt::taken: return {std::make_unique<FlockHold>(fd)};
            case Attempt::failed: return unusable(std::move(problem));
            case Attempt::busy: break;
        }
        // The time is checked after a try, which is why a timeout of 0 still gets one.
        const std::int64_t left = deadline - clock.nowMs();
        if (left <= 0)
            return {nullptr, Refusal::heldElsewhere, {}};
        // With a timeout of 50 and tries that take no time, the sleeps are 20, 20 and 10 ms, and a
        // fourth try comes right at the deadline. The cap of 20 also keeps the value within int.
        clock.sleepMs(static_cast<int>(std::min<std::int64_t>(left, 20)));
    }
}
