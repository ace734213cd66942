// Facts of a volume that the program compares with what a unit reports:
// the FAT volume serial and label, and sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

struct FatVolumeInfo
{
    std::uint32_t serial = 0; // volume serial ("volume id") of the boot sector
    std::string label;        // boot-sector label without trailing blanks, UTF-8; "" when none

    bool operator==(const FatVolumeInfo&) const = default;
};

// The serial and label of a FAT12/16/32 boot sector (the first 512 bytes of
// the volume); nullopt when the bytes are not a FAT boot sector with a serial.
std::optional<FatVolumeInfo> parseFatBootSector(const std::uint8_t* bytes, std::size_t length);

// Reads the boot sector of a device node or an image file.
std::optional<FatVolumeInfo> readFatVolumeInfo(const std::string& path);

// "1234-ABCD", the way Linux names FAT volumes (/dev/disk/by-uuid).
std::string fatSerialText(std::uint32_t serial);
std::optional<std::uint32_t> parseFatSerialText(std::string_view text);

// Size of a device node (its media) or of a regular file, in bytes.
std::optional<std::uint64_t> mediaSizeBytes(const std::string& path);

struct FileSystemSpace
{
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t availableBytes = 0; // free for an unprivileged user
};

// Space of the file system that holds path (statvfs).
std::optional<FileSystemSpace> fileSystemSpace(const std::string& path);

} // namespace storage
