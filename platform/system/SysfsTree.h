// Reading a sysfs tree under a root folder ("/sys" on a running system, a
// temporary folder in tests). Every path given here is relative to the root
// and starts with "/"; links are followed inside the root and never leave it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sysfs {

class Tree
{
public:
    explicit Tree(std::string rootFolder = "/sys");

    // The path with every link on the way resolved, relative to the root;
    // nullopt when a part is missing or the links loop.
    std::optional<std::string> resolve(const std::string& path) const;

    // An attribute's text without trailing white space, at most 4096 bytes;
    // nullopt when it cannot be read.
    std::optional<std::string> read(const std::string& path) const;
    // Attribute text, invalid UTF-8 replaced by U+FFFD; "" when missing.
    std::string readText(const std::string& path) const;

    bool exists(const std::string& path) const;
    bool isDirectory(const std::string& path) const;

    // Names in a folder, sorted, without "." and ".."; at most 65536.
    std::vector<std::string> list(const std::string& path) const;

    // The value of KEY= in the folder's uevent file, "" when absent.
    std::string ueventValue(const std::string& folder, std::string_view key) const;

    // Walks from folder upwards (itself first) to the first USB device
    // (a usb_device node); nullopt when there is none.
    std::optional<std::string> usbDeviceAbove(const std::string& folder) const;

private:
    std::string rootFolder;
};

// A whole file of at most maxBytes; nullopt when it cannot be read or is longer.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);

// "0fd9" -> 0x0FD9: one to four hexadecimal digits, anything else -> 0.
std::uint16_t parseHex16(std::string_view text);
// Decimal digits with an optional sign, within 32 bits; anything else -> 0.
int parseInt(std::string_view text);
// Decimal digits only, within 64 bits; nullopt otherwise.
std::optional<std::uint64_t> parseUint64(std::string_view text);

// A file or folder name that stays in its folder: not empty, no "/", not "." or "..".
bool isPlainName(std::string_view name);

std::string sanitiseUtf8(std::string_view text);

// Parent folder of a root-relative path ("/a/b" -> "/a", "/a" -> "/").
std::string parentOf(const std::string& path);
std::string baseName(const std::string& path);

} // namespace sysfs
