/*
 * Creates, opens, renames and removes files and folders beneath a folder of the user's own with
 * mode 0700. PrivateFolder::open walks to that folder once and keeps its descriptor; later calls
 * work relative to it, so renaming the folder or replacing its path does not lead them elsewhere.
 * Names from callers are checked first, and relative paths are then walked one component at a
 * time, refusing links and other users' folders. Descriptors travel in UniqueFd, which closes
 * them, and failures come back as an empty value or false.
 */
#include "platform/storage/PrivateFolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

// With O_NOFOLLOW and O_DIRECTORY the open itself fails on a link or a non-folder, which leaves no
// gap between a check and the use.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A longer path than the kernel takes is refused before it is walked.
constexpr std::size_t maxPathLength = 4095;
// Each level of removeTree keeps one descriptor open.
constexpr int maxTreeDepth = 200;
// Bounds the search for an unused name, so that it ends even if each one tried is taken.
constexpr int maxNameAttempts = 100;

void setError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

std::string withErrno(const std::string& what, int code)
{
    return what + ": " + std::strerror(code);
}

bool isPlainName(const std::string& name)
{
    // An embedded NUL would end the name early in c_str(), and the kernel would get another name
    // than the one checked here.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos && name.size() <= NAME_MAX;
}

std::vector<std::string> componentsOf(const std::string& relativePath)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept: "a//b" gives "a", "", "b", and "a/" gives "a", "". The <= lets the
    // empty part after a final slash through. isPlainName refuses such parts, while
    // PrivateFolder::open drops them.
    while (start <= relativePath.size())
    {
        const auto slash = relativePath.find('/', start);
        const auto end = slash == std::string::npos ? relativePath.size() : slash;
        parts.push_back(relativePath.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool ownedByUs(const struct stat& st)
{
    // The effective user is the one to whom files and folders made by this process belong.
    return st.st_uid == ::geteuid();
}

// Random characters for unique names; getrandom cannot fail for a few bytes
// once the kernel's pool is ready, but a short answer is retried.
std::string randomName(const std::string& prefix, std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16] = {};
    // No more than the 16 bytes of the buffer can be used, however long a name is asked for.
    length = std::min(length, sizeof bytes);
    std::size_t got = 0;
    while (got < length)
    {
        const ssize_t n = ::getrandom(bytes + got, length - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes not obtained stay 0 and give "A". Both callers create with calls that refuse an
        // existing name, so a repeated name never opens something already there.
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    std::string name = prefix;
    // The - 1 leaves out the closing NUL, so there are 62 characters: byte 65 gives index 3, "D".
    for (std::size_t i = 0; i < length; ++i)
        name += alphabet[bytes[i] % (sizeof alphabet - 1)];
    return name;
}

// One step down into an existing folder of ours; never through a link.
UniqueFd enterFolder(int parent, const std::string& name, std::string* error)
{
    UniqueFd fd(::openat(parent, name.c_str(), folderFlags));
    if (!fd)
    {
        // Saved at once, since building the message could change errno.
        const int code = errno;
        setError(error, code == ELOOP     ? "\"" + name + "\" is a symbolic link"
                        : code == ENOTDIR ? "\"" + name + "\" is not a folder"
                                          : withErrno("cannot open \"" + name + "\"", code));
        return {};
    }
    struct stat st = {};
    // Examines the open descriptor and not the name, so what is checked is also what is entered.
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        setError(error, "\"" + name + "\" is not a folder");
        return {};
    }
    if (!ownedByUs(st))
    {
        setError(error, "\"" + name + "\" belongs to another user");
        return {};
    }
    return fd;
}

// Gives what was just made exactly its private mode: a umask can only narrow
// 0700 and 0600, and one that took the owner's own bits would leave a folder
// the program cannot write in.
bool makePrivate(int fd, mode_t mode, const std::string& name, std::string* error)
{
    if (::fchmod(fd, mode) == 0)
        return true;
    setError(error, withErrno("cannot make \"" + name + "\" private", errno));
    return false;
}

// Makes name (0700) unless something of that name exists, then enters it.
UniqueFd makeOrEnterFolder(int parent, const std::string& name, std::string* error)
{
    // Tries to make the folder without looking first: if another process makes it at the same
    // moment, the answer is EEXIST and that folder is entered.
    const bool made = ::mkdirat(parent, name.c_str(), 0700) == 0;
    if (!made && errno != EEXIST)
    {
        setError(error, withErrno("cannot make the folder \"" + name + "\"", errno));
        return {};
    }
    UniqueFd fd = enterFolder(parent, name, error);
    // Only a folder made by this call gets its mode set; one that was there keeps its own.
    if (fd && made && !makePrivate(fd.get(), 0700, name, error))
        return {};
    return fd;
}

// A new file of ours alone (0600), never through a link.
UniqueFd createPrivateFile(int folder, const std::string& name, std::string* error)
{
    // O_EXCL makes the call fail if the name exists in any form, a link included, so the file
    // returned is new.
    UniqueFd fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd && !makePrivate(fd.get(), 0600, name, error))
    {
        ::unlinkat(folder, name.c_str(), 0);
        return {};
    }
    return fd;
}

// The folder holding the last component of a checked relative path.
UniqueFd walkToParent(int root, const std::vector<std::string>& parts, bool create, std::string* error)
{
    // A duplicate, so that the loop can close and replace current while the caller's descriptor
    // stays open. For a path of one component the duplicate itself is the answer.
    UniqueFd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (!current)
    {
        setError(error, withErrno("cannot use the folder", errno));
        return {};
    }
    // Leaves the last component to the caller: for "a/b/c" it enters "a" and "b".
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        UniqueFd next = create ? makeOrEnterFolder(current.get(), parts[i], error)
                               : enterFolder(current.get(), parts[i], error);
        if (!next)
            return {};
        // The assignment closes the folder just left, so a deep path does not pile up descriptors.
        current = std::move(next);
    }
    return current;
}

UniqueFd openOwnFileIn(int folder, const std::string& name)
{
    // O_NONBLOCK: opening a FIFO someone placed here must not block.
    UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd)
        return {};
    struct stat st = {};
    // Anything but a regular file of this user gives an empty result, which callers cannot tell
    // from a missing file.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ownedByUs(st))
        return {};
    return fd;
}

// Declared ahead because removeEntry and emptyFolder call each other.
bool removeEntry(int folder, const std::string& name, int depth);

// Empties the folder behind fd, whose entries are read first so that
// removing them does not disturb the listing.
bool emptyFolder(int fd, int depth)
{
    // closedir will close the duplicate, while fd is still needed for the removals. The two share
    // one read position, so fd must be freshly opened, as it is in removeEntry, for the listing to
    // be complete.
    UniqueFd listing(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!listing)
        return false;
    // Takes the descriptor over only on success; otherwise listing still closes it.
    DIR* dir = ::fdopendir(listing.get());
    if (dir == nullptr)
        return false;
    listing.release(); // closedir closes it
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    bool ok = true;
    // removeEntry stands before &&, so one failure does not keep the remaining entries from being
    // removed.
    for (const auto& name : names)
        ok = removeEntry(fd, name, depth) && ok;
    return ok;
}

bool removeEntry(int folder, const std::string& name, int depth)
{
    struct stat st = {};
    // Looks at the entry itself, not at a link's target. An entry that has gone meanwhile counts
    // as removed.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // A symbolic link lands here too: the link goes and its target stays.
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
    // removeTree starts at 0, so folders at depths 0 to 199 are entered. One at 200 is left in
    // place, and with it the folders above it, since they are not empty.
    if (depth >= maxTreeDepth)
        return false;
    UniqueFd sub(::openat(folder, name.c_str(), folderFlags));
    if (!sub)
        return false;
    const bool emptied = emptyFolder(sub.get(), depth + 1);
    sub.reset();
    return emptied && (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

UniqueFd::~UniqueFd()
{
    reset();
}

UniqueFd& UniqueFd::operator=(UniqueFd&& o) noexcept
{
    // release empties the source before reset stores the number, so just one object will close it.
    if (this != &o)
        reset(o.release());
    return *this;
}

int UniqueFd::release()
{
    const int fd = descriptor;
    descriptor = -1;
    return fd;
}

void UniqueFd::reset(int fd)
{
    // Closing the number already held and then storing it again would leave the object with a
    // closed descriptor.
    if (descriptor >= 0 && descriptor != fd)
        ::close(descriptor);
    descriptor = fd;
}

std::string userHome()
{
    // A relative HOME would depend on the working folder, so it is passed over for the password
    // database.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it knows no limit; that and sizes above 1 MiB are replaced.
    if (size <= 0 || size > 1024 * 1024)
        size = 16384;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer)
        return {};
    passwd entry {};
    passwd* found = nullptr;
    // A user without an entry is no error for getpwuid_r: it returns 0 and leaves found null.
    if (::getpwuid_r(::geteuid(), &entry, buffer.get(), static_cast<std::size_t>(size), &found) != 0 || found == nullptr
        || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    // The text lies in buffer, so it is copied into the result before buffer is freed.
    return found->pw_dir;
}

std::string userCacheHome()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
        return cache;
    const auto home = userHome();
    // Without a home the result is empty; appending anyway would name "/.cache" in the root
    // folder.
    return home.empty() ? std::string() : home + "/.cache";
}

std::string temporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

std::optional<PrivateFolder> PrivateFolder::open(const std::string& path, std::string* error)
{
    if (path.empty() || path.size() > maxPathLength || path.find('\0') != std::string::npos)
    {
        setError(error, "no usable folder path");
        return std::nullopt;
    }
    std::vector<std::string> parts;
    // Doubled and final slashes vanish here: "/var//tmp/" gives "var" and "tmp".
    for (auto& part : componentsOf(path))
        if (!part.empty())
            parts.push_back(std::move(part));
    // "/" has no parts left. "." and ".." are refused only at the end; among the parents they are
    // walked like other names.
    if (parts.empty() || parts.back() == "." || parts.back() == "..")
    {
        setError(error, "\"" + path + "\" names no folder of its own");
        return std::nullopt;
    }

    UniqueFd current(::open(path[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current)
    {
        setError(error, withErrno("cannot open the start of \"" + path + "\"", errno));
        return std::nullopt;
    }
    // The parents may be links (a cache folder on another disk is common);
    // only the folder itself must be ours and no link.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        const char* name = parts[i].c_str();
        const bool made = ::mkdirat(current.get(), name, 0700) == 0;
        if (!made && errno != EEXIST)
        {
            setError(error, withErrno("cannot make \"" + parts[i] + "\" in \"" + path + "\"", errno));
            return std::nullopt;
        }
        UniqueFd next(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!next)
        {
            setError(error, withErrno("cannot open \"" + parts[i] + "\" in \"" + path + "\"", errno));
            return std::nullopt;
        }
        // Parents that were already there keep their mode and may belong to someone else.
        if (made && !makePrivate(next.get(), 0700, parts[i], error))
            return std::nullopt;
        current = std::move(next);
    }
    // Unlike the parents, the last folder goes through enterFolder and so must be no link and
    // belong to this user.
    UniqueFd folder = makeOrEnterFolder(current.get(), parts.back(), error);
    if (!folder)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(folder.get(), &st) != 0)
    {
        setError(error, withErrno("cannot examine \"" + path + "\"", errno));
        return std::nullopt;
    }
    // Tightens a folder that already existed. The mask covers the setuid, setgid and sticky bits
    // too, so 0750 and 02700 are both set to 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0)
    {
        setError(error, withErrno("cannot make \"" + path + "\" private", errno));
        return std::nullopt;
    }
    return PrivateFolder(std::move(folder), path);
}

std::optional<PrivateFolder> PrivateFolder::createUniqueSubfolder(const std::string& prefix, std::string* error) const
{
    // 200 characters and the 10 random ones make 210, which stays below NAME_MAX.
    if (prefix.find('/') != std::string::npos || prefix.find('\0') != std::string::npos || prefix.size() > 200)
    {
        setError(error, "unusable name prefix");
        return std::nullopt;
    }
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const std::string name = randomName(prefix, 10);
        // A name that exists is never entered, in contrast to makeOrEnterFolder: the subfolder
        // must be new.
        if (::mkdirat(folder.get(), name.c_str(), 0700) != 0)
        {
            if (errno == EEXIST)
                continue;
            setError(error, withErrno("cannot make a folder in \"" + folderPath + "\"", errno));
            return std::nullopt;
        }
        UniqueFd sub = enterFolder(folder.get(), name, error);
        if (!sub || !makePrivate(sub.get(), 0700, name, error))
            return std::nullopt;
        return PrivateFolder(std::move(sub), folderPath + "/" + name);
    }
    setError(error, "no unused folder name found in \"" + folderPath + "\"");
    return std::nullopt;
}

UniqueFd PrivateFolder::createTemporary(std::string& temporaryName) const
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
    {
        const std::string name = randomName(".tmp-", 10);
        UniqueFd fd = createPrivateFile(folder.get(), name, nullptr);
        if (fd)
        {
            temporaryName = name;
            return fd;
        }
        // A new name helps only if this one was taken; other errors, such as a full disk, would
        // come again.
        if (errno != EEXIST)
            break;
    }
    temporaryName.clear();
    return {};
}

bool PrivateFolder::rename(const std::string& from, const std::string& to) const
{
    if (!isPlainName(from) || !isPlainName(to))
        return false;
    // An existing file called to is replaced in one step, so whoever opens that name gets either
    // the old file or the new one.
    return ::renameat(folder.get(), from.c_str(), folder.get(), to.c_str()) == 0;
}

bool PrivateFolder::remove(const std::string& name) const
{
    if (!isPlainName(name))
        return false;
    if (::unlinkat(folder.get(), name.c_str(), 0) == 0 || errno == ENOENT)
        return true;
    // Linux answers EISDIR when unlink meets a folder. AT_REMOVEDIR then removes it only if it is
    // empty; removeTree is for the others.
    if (errno == EISDIR)
        return ::unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
    return false;
}

bool PrivateFolder::removeTree(const std::string& name) const
{
    return isPlainName(name) && removeEntry(folder.get(), name, 0);
}

UniqueFd PrivateFolder::openOwnFile(const std::string& name) const
{
    if (!isPlainName(name))
        return {};
    return openOwnFileIn(folder.get(), name);
}

bool PrivateFolder::contains(const std::string& name) const
{
    struct stat st = {};
    // A link whose target is missing counts as present, because the link itself is looked at.
    return isPlainName(name) && ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

UniqueFd PrivateFolder::createFileAt(const std::string& relativePath, std::string* error) const
{
    if (!isSafeRelativePath(relativePath))
    {
        setError(error, "refused path \"" + relativePath + "\"");
        return {};
    }
    const auto parts = componentsOf(relativePath);
    // Missing folders on the way are made, and they stay if the file itself cannot be created.
    UniqueFd parent = walkToParent(folder.get(), parts, true, error);
    if (!parent)
        return {};
    std::string why;
    UniqueFd fd = createPrivateFile(parent.get(), parts.back(), &why);
    // why is filled only when setting the mode failed; if the open failed it is empty and errno
    // holds the reason.
    if (!fd)
        setError(error, why.empty() ? withErrno("cannot make the file \"" + relativePath + "\"", errno) : why);
    return fd;
}

bool PrivateFolder::createFolderAt(const std::string& relativePath, std::string* error) const
{
    if (!isSafeRelativePath(relativePath))
    {
        setError(error, "refused path \"" + relativePath + "\"");
        return false;
    }
    const auto parts = componentsOf(relativePath);
    UniqueFd parent = walkToParent(folder.get(), parts, true, error);
    // A folder that already exists and belongs to this user counts as success.
    return parent && makeOrEnterFolder(parent.get(), parts.back(), error);
}

UniqueFd PrivateFolder::openOwnFileAt(const std::string& relativePath) const
{
    if (!isSafeRelativePath(relativePath))
        return {};
    const auto parts = componentsOf(relativePath);
    // Reading makes no folders: a missing parent ends in an empty result.
    UniqueFd parent = walkToParent(folder.get(), parts, false, nullptr);
    if (!parent)
        return {};
    return openOwnFileIn(parent.get(), parts.back());
}

bool PrivateFolder::isSafeRelativePath(const std::string& relativePath)
{
    if (relativePath.empty() || relativePath.size() > maxPathLength || relativePath[0] == '/')
        return false;
    // One bad component refuses the whole path, so "a/../b", "a//b" and "a/" all fail.
    for (const auto& part : componentsOf(relativePath))
        if (!isPlainName(part))
            return false;
    return true;
}

std::optional<std::uint64_t> regularFileSize(int fd)
{
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> readSmallFile(int fd, std::uint64_t maxBytes)
{
    const auto size = regularFileSize(fd);
    // Turns a large file away before any reading; the loop checks again, since the file can grow
    // meanwhile.
    if (!size || *size > maxBytes)
        return std::nullopt;
    std::string text;
    char buffer[1024];
    for (;;)
    {
        // The text so far gives the offset, so the descriptor's own position is neither used nor
        // moved.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        // With a limit of 1500, a second full block would make 2048, and the result is nullopt,
        // not a shortened text.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace storage
