/*
 * Reads the kernel's mount list and turns each usable line into a mount point, a source and a file
 * system type. ProcMountTable::list reads the text up to a size limit, parseMountInfo splits it
 * into lines and fields, and findMount searches the resulting entries for one mount point.
 */
#include "platform/storage/MountTable.h"

#include "platform/system/SysfsTree.h"

namespace storage {

namespace {

constexpr std::size_t maxMountInfoBytes = 16 * 1024 * 1024;

std::string decodeEscapes(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
        // A backslash without three octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3]))
        {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // "\040" is 4 * 8 = 32, a blank. A zero or a value past one byte, such as "\777" =
            // 511, is not decoded.
            if (value > 0 && value < 256)
            {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

std::string_view withoutTrailingSlash(std::string_view path)
{
    // Stops at one character, so that "/" stays the root and does not become empty.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

} // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text)
{
    std::vector<MountEntry> entries;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const auto fields = splitFields(text.substr(pos, end - pos));
        pos = end + 1;

        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::size_t separator = 6;
        // The number of optional fields varies, so the search starts after the six fixed ones.
        // With a single "shared:1" the "-" is field 7, the type field 8 and the source field 9.
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        if (separator + 2 >= fields.size())
            continue;

        MountEntry entry;
        // Decoded only after the split, as a decoded blank would otherwise cut the path in two.
        entry.mountPoint = decodeEscapes(fields[4]);
        entry.fsType = decodeEscapes(fields[separator + 1]);
        entry.source = decodeEscapes(fields[separator + 2]);
        if (entry.mountPoint.empty() || entry.mountPoint.front() != '/')
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<MountEntry> findMount(const std::vector<MountEntry>& entries, std::string_view mountPoint)
{
    const auto wanted = withoutTrailingSlash(mountPoint);
    if (wanted.empty())
        return std::nullopt;
    // Goes backwards so that the latest of several mounts over one point is found first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (withoutTrailingSlash(it->mountPoint) == wanted)
            return *it;
    return std::nullopt;
}

ProcMountTable::ProcMountTable(std::string mountInfoPath) : path(std::move(mountInfoPath)) {}

std::optional<std::vector<MountEntry>> ProcMountTable::list()
{
    const auto text = sysfs::readFile(path, maxMountInfoBytes);
    // Passed on as nullopt, so that a failed read differs from an empty list.
    if (!text)
        return std::nullopt;
    return parseMountInfo(*text);
}

} // namespace storage
