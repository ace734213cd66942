#include "platform/storage/UserFiles.h"

#include "platform/storage/PrivateFolder.h"
#include "platform/system/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

// The copies set aside beside file, oldest first, each with its number.
std::vector<std::pair<juce::int64, juce::File>> setAsideCopies(const juce::File& file)
{
    const auto stem = file.getFileName() + ".unreadable";
    std::vector<std::pair<juce::int64, juce::File>> copies;
    for (const auto& entry :
         juce::RangedDirectoryIterator(file.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFile().getFileName();
        if (name == stem)
            copies.emplace_back(0, entry.getFile());
        else if (name.startsWith(stem + "."))
        {
            // At most 18 digits, so the next number cannot overflow.
            const auto digits = name.substring(stem.length() + 1);
            if (digits.isNotEmpty() && digits.length() <= 18 && digits.containsOnly("0123456789"))
                copies.emplace_back(digits.getLargeIntValue(), entry.getFile());
        }
    }
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return copies;
}

bool isAbsoluteUtf8(const char* path)
{
    return path != nullptr && path[0] == '/'
           && juce::CharPointer_UTF8::isValidString(path, std::numeric_limits<int>::max());
}

} // namespace

juce::File userConfigHome()
{
    if (const char* variable = std::getenv("XDG_CONFIG_HOME"); isAbsoluteUtf8(variable))
        return juce::File(juce::String::fromUTF8(variable));
    const auto home = userHome();
    if (!isAbsoluteUtf8(home.c_str()))
        return {};
    return juce::File(juce::String::fromUTF8(home.c_str())).getChildFile(".config");
}

juce::File inUserConfigHome(const juce::String& relativePath)
{
    // A File with no path names the root to getChildFile.
    const auto base = userConfigHome();
    return base == juce::File() ? juce::File() : base.getChildFile(relativePath);
}

juce::File setUnreadableFileAside(const juce::File& file, int keep)
{
    auto copies = setAsideCopies(file);
    const auto number = copies.empty() ? 1 : copies.back().first + 1;
    const auto aside = file.getSiblingFile(file.getFileName() + ".unreadable." + juce::String(number));
    if (aside.exists() || !file.moveFileTo(aside))
        return {};
    copies.emplace_back(number, aside);
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 1)) < copies.size(); ++i)
        copies[i].second.deleteRecursively();
    return aside;
}

bool replaceFileContents(const juce::File& file, const void* data, std::size_t size)
{
    const auto target = file.getFullPathName().toStdString();
    if (target.empty() || target.find('\0') != std::string::npos)
        return false;
    // A new file is made as every program makes one, 0666 less the user's
    // umask (the kernel applies it). A file in its place keeps its
    // permissions, and so does the file a link there names: the link is
    // replaced, never written through, but a private file stays private.
    std::optional<mode_t> kept;
    struct stat existing
    {
    };
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        kept = existing.st_mode & 0777;

    // TemporaryFile only names the sibling and removes what is left of it.
    juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    const auto path = temporary.getFile().getFullPathName().toStdString();
    // Never wider than the file it replaces while it is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kept.value_or(0666));
    if (fd < 0)
        return false;
    bool written = platform::writeAll(fd, data, size) && (!kept || ::fchmod(fd, *kept) == 0) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    return written && ::rename(path.c_str(), target.c_str()) == 0;
}

std::string whyFilesCannotBeWrittenIn(const juce::File& folder)
{
    const std::filesystem::path path = folder.getFullPathName().toStdString();
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return error.message();
    // A file without a name, so nothing shows in the folder, not even for a
    // moment; a file system without such files gets a named one.
    int fd = ::open(path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
    {
        std::string name = (path / ".write-probe-XXXXXX").string();
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        return std::generic_category().message(errno);
    ::close(fd);
    return {};
}

} // namespace storage
