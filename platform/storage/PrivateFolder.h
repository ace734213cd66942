// A folder of the user's own for files fetched from the network (the
// firmware cache, the program update's run folders): reached only through
// descriptors, so nothing placed in it by someone else, and no symbolic link
// on the way, can make the program write or read somewhere else. What it
// makes is the user's alone whatever the umask: folders 0700, files 0600.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace storage {

// An owned file descriptor; -1: none.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : descriptor(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& o) noexcept : descriptor(o.release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return descriptor; }
    bool valid() const { return descriptor >= 0; }
    explicit operator bool() const { return valid(); }
    int release();
    void reset(int fd = -1);

private:
    int descriptor = -1;
};

// $HOME when it is an absolute path, else the account's home in the
// password database when that is one; empty when neither is.
std::string userHome();
// $XDG_CACHE_HOME when it is an absolute path, else userHome()/.cache; empty
// when neither can be told.
std::string userCacheHome();
// $TMPDIR when it is an absolute path, else /tmp. JUCE's tempDirectory is
// $TMPDIR as it stands: a folder at the root for an empty one, in the
// current folder for a relative one.
std::string temporaryFolder();

class PrivateFolder
{
public:
    // Opens path as a private folder, creating it and any missing parents
    // (0700). Refused (nullopt, why in error) when the last component is a
    // symbolic link or not a folder, or is owned by another user; a folder of
    // ours that others may enter is narrowed to 0700.
    static std::optional<PrivateFolder> open(const std::string& path, std::string* error = nullptr);

    // A new folder with a unique name below this one (prefix + random
    // characters), private as above.
    std::optional<PrivateFolder> createUniqueSubfolder(const std::string& prefix, std::string* error = nullptr) const;

    PrivateFolder(PrivateFolder&&) noexcept = default;
    PrivateFolder& operator=(PrivateFolder&&) noexcept = default;

    const std::string& path() const { return folderPath; }
    int fd() const { return folder.get(); }

    // A new, empty file (0600) under a fresh temporary name in this folder,
    // made with O_EXCL and O_NOFOLLOW; its name in temporaryName.
    UniqueFd createTemporary(std::string& temporaryName) const;
    // Renames one of this folder's entries over another (atomically
    // replacing it); both are plain names, no "/".
    bool rename(const std::string& from, const std::string& to) const;
    // Removes a plain name: a file or a link (never what a link points to),
    // or an empty folder. True when nothing of that name is left.
    bool remove(const std::string& name) const;
    // Removes the whole tree below a plain name without following links.
    bool removeTree(const std::string& name) const;

    // Opens a plain name for reading only when it is a regular file owned by
    // this user (not a link): invalid otherwise.
    UniqueFd openOwnFile(const std::string& name) const;
    // Whether a plain name exists in any form (links not followed).
    bool contains(const std::string& name) const;

    // relativePath ("a/b/c"): each component a plain name, neither "." nor
    // "..", no empty component, no leading "/". Creates the missing folders
    // along it (0700; an existing component must be a folder of ours, never
    // a link) and then the last component:
    //   createFileAt: a new file (0600, O_EXCL | O_NOFOLLOW), open for writing;
    //   createFolderAt: a folder (an existing folder of ours is kept).
    // Invalid / false for a refused path or anything already in the way.
    UniqueFd createFileAt(const std::string& relativePath, std::string* error = nullptr) const;
    bool createFolderAt(const std::string& relativePath, std::string* error = nullptr) const;
    // Opens a file at relativePath for reading under the same rules (every
    // component ours and no link); invalid otherwise.
    UniqueFd openOwnFileAt(const std::string& relativePath) const;

    // Whether relativePath follows the rules above.
    static bool isSafeRelativePath(const std::string& relativePath);

private:
    PrivateFolder(UniqueFd fd, std::string path) : folder(std::move(fd)), folderPath(std::move(path)) {}

    UniqueFd folder;
    std::string folderPath;
};

// The size of the regular file behind fd; nullopt when fstat fails or it is
// no regular file.
std::optional<std::uint64_t> regularFileSize(int fd);

// The whole text of the regular file behind fd, read from its start; nullopt
// when it is no regular file, cannot be read or holds more than maxBytes
// (also when it grows past them while read).
std::optional<std::string> readSmallFile(int fd, std::uint64_t maxBytes);

} // namespace storage
