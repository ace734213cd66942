/*
 * Reads attributes, folders and links below a root folder and turns their text into numbers, names
 * and valid UTF-8. Tree puts its root in front of each path it is given; resolve() follows links
 * itself, part by part, and answers a path relative to the root again, fit for the other methods.
 * ueventValue() builds on read(), and usbDeviceAbove() on ueventValue() and exists(). Tree holds
 * nothing but the root, so each call reads the file system afresh. The parsers accept the whole
 * text or refuse it, and expect it already trimmed, as read() leaves it.
 */
#include "platform/system/SysfsTree.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sysfs {

namespace {

constexpr std::size_t maxAttributeBytes = 4096;
constexpr std::size_t maxFolderEntries = 65536;
constexpr int maxLinkHops = 40;

// Drops empty parts, so "/a//b/" gives "a" and "b". Whether the path was absolute is lost, which
// is why resolve() looks at a link's first character itself.
std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size())
    {
        while (i < path.size() && path[i] == '/')
            ++i;
        const std::size_t start = i;
        while (i < path.size() && path[i] != '/')
            ++i;
        if (i > start)
            parts.emplace_back(path.substr(start, i - start));
    }
    return parts;
}

std::string joinPath(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string out;
    for (const auto& p : parts)
        out += "/" + p;
    return out;
}

} // namespace

// Paths are appended as rootFolder + "/a", so the root keeps no slash at its end: "/tmp/t/"
// becomes "/tmp/t", and "/" becomes the empty string.
Tree::Tree(std::string rootFolder_) : rootFolder(std::move(rootFolder_))
{
    while (rootFolder.size() > 1 && rootFolder.back() == '/')
        rootFolder.pop_back();
    if (rootFolder == "/")
        rootFolder.clear();
}

// pending holds the parts still to walk, done the link-free path so far. Example: at
// "/class/net/eth0" with the link "../../devices/x", eth0 leaves done, the link's parts go to the
// front of pending, the two ".." empty done, and the result is "/devices/x". As links are replaced
// before the next part is taken, a ".." after a link leads to the parent of its target.
std::optional<std::string> Tree::resolve(const std::string& path) const
{
    std::deque<std::string> pending;
    for (auto& p : splitPath(path))
        pending.push_back(std::move(p));

    std::vector<std::string> done;
    int hops = 0;
    while (!pending.empty())
    {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part == ".")
            continue;
        if (part == "..")
        {
            if (!done.empty()) // ".." at the root stays at the root
                done.pop_back();
            continue;
        }
        done.push_back(part);

        const std::string full = rootFolder + joinPath(done);
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0)
            return std::nullopt;
        if (!S_ISLNK(st.st_mode))
            continue;

        // Counts links over the whole path, not per part, so links that point at each other end
        // here.
        if (++hops > maxLinkHops)
            return std::nullopt;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(full.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return std::nullopt;
        // readlink writes no null at the end; only its length bounds the text.
        const std::string_view linkText(target, static_cast<std::size_t>(n));

        done.pop_back();
        auto linkParts = splitPath(linkText);
        if (!linkText.empty() && linkText.front() == '/')
        {
            // An absolute link names a place on the live system; keep it
            // inside this tree ("/sys/devices/x" -> "<root>/devices/x").
            done.clear();
            if (!linkParts.empty() && linkParts.front() == "sys")
                linkParts.erase(linkParts.begin());
        }
        // Pushed in reverse so that the link's first part is walked first, ahead of what was still
        // pending.
        for (auto it = linkParts.rbegin(); it != linkParts.rend(); ++it)
            pending.push_front(*it);
    }
    return joinPath(done);
}

// Counts the bytes that arrive and does not ask for the size beforehand, as sysfs reports a
// nominal size for its attributes. A file that is too long gives nullopt, never a cut text.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::string text;
    char buffer[4096];
    bool failed = false;
    for (;;)
    {
        // One byte past the limit tells a file of exactly maxBytes from a longer one.
        const std::size_t room = maxBytes + 1 - text.size();
        // room is at least 1, because the loop ends once text is longer than maxBytes. With 4096
        // allowed and 4096 read, one more byte is asked for: 0 means the end, 1 means too long.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > maxBytes)
        {
            failed = true;
            break;
        }
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    return text;
}

std::optional<std::string> Tree::read(const std::string& path) const
{
    auto text = readFile(rootFolder + path, maxAttributeBytes);
    if (!text)
        return std::nullopt;
    // Only the end is trimmed; line breaks inside stay, and ueventValue() splits at them.
    while (!text->empty()
           && (text->back() == '\n' || text->back() == ' ' || text->back() == '\t' || text->back() == '\r' || text->back() == '\0'))
        text->pop_back();
    return text;
}

std::string Tree::readText(const std::string& path) const
{
    auto text = read(path);
    return text ? sanitiseUtf8(*text) : std::string();
}

// stat follows links, so a link whose target is missing counts as missing.
bool Tree::exists(const std::string& path) const
{
    struct stat st {};
    return ::stat((rootFolder + path).c_str(), &st) == 0;
}

bool Tree::isDirectory(const std::string& path) const
{
    struct stat st {};
    return ::stat((rootFolder + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that cannot be opened gives an empty list, just as an empty one does. The limit applies
// before sorting, so beyond it the names kept depend on the order of readdir.
std::vector<std::string> Tree::list(const std::string& path) const
{
    std::vector<std::string> names;
    DIR* dir = ::opendir((rootFolder + path).c_str());
    if (dir == nullptr)
        return names;
    while (names.size() < maxFolderEntries)
    {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::string Tree::ueventValue(const std::string& folder, std::string_view key) const
{
    const auto text = read(folder + "/uevent");
    if (!text)
        return {};
    std::size_t pos = 0;
    while (pos < text->size())
    {
        std::size_t end = text->find('\n', pos);
        if (end == std::string::npos)
            end = text->size();
        const std::string_view line(text->data() + pos, end - pos);
        // The character after the key must be "=", so the key "DEV" does not match
        // "DEVTYPE=usb_device". The size test comes first and keeps that index inside the line.
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == '=')
            return std::string(line.substr(key.size() + 1));
        pos = end + 1;
    }
    return {};
}

// Goes up by cutting the text of the path, so a folder reached through a link needs resolve()
// first to have its real parents above it. Example: "/devices/1-1/1-1:1.0" of type usb_interface
// is passed over, and "/devices/1-1" of type usb_device is the answer.
std::optional<std::string> Tree::usbDeviceAbove(const std::string& folder) const
{
    std::string here = folder;
    for (int depth = 0; depth < 64; ++depth)
    {
        if (here.empty() || here == "/")
            return std::nullopt;
        const std::string type = ueventValue(here, "DEVTYPE");
        if (type == "usb_device")
            return here;
        // Trees without uevent types: a USB device carries its ids, an
        // interface ("1-1:1.0") does not count.
        if (type.empty() && baseName(here).find(':') == std::string::npos && exists(here + "/idVendor")
            && exists(here + "/idProduct"))
            return here;
        here = parentOf(here);
    }
    return std::nullopt;
}

// Four digits at most keep the value within 16 bits. "0fd9" runs through 0, 15, 253 and 4057
// (0x0FD9). A result of 0 may also be a real "0000".
std::uint16_t parseHex16(std::string_view text)
{
    if (text.empty() || text.size() > 4)
        return 0;
    unsigned value = 0;
    for (const char c : text)
    {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return 0;
        value = value * 16 + digit;
    }
    return static_cast<std::uint16_t>(value);
}

int parseInt(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Ten digits fit a long long with room to spare, so the range is checked once at the end:
    // "-2147483648" passes, "2147483648" gives 0.
    if (text.empty() || text.size() > 10)
        return 0;
    long long value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}

std::optional<std::uint64_t> parseUint64(std::string_view text)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, as the product could wrap. After 1844674407370955161 a last
        // digit 5 gives exactly UINT64_MAX and passes; a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// Decodes each sequence to check it, but copies the original bytes. E2 82 AC gives 0x2, 0x82, then
// 0x20AC, and is kept.
std::string sanitiseUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char c = s[i];
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80)
            len = 1, cp = c;
        else if ((c & 0xE0) == 0xC0)
            len = 2, cp = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0)
            len = 3, cp = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0)
            len = 4, cp = c & 0x07u;

        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)
                   || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;

        if (ok)
        {
            out.append(text.substr(i, len));
            i += len;
        }
        else
        {
            // Skips one byte only, so a valid character right after a broken start is still found.
            // The overlong C0 80 thus becomes two marks, and the result can be three times as long
            // as the input.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace sysfs
