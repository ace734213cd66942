/*
 * Reads the serial and label from a FAT boot sector, converts serials to and from text, and
 * measures media and file systems. The reader fetches up to 512 bytes and hands them to the
 * parser, which checks the header fields for plausibility before it takes anything from them.
 * Failures come back as nullopt, and each descriptor is closed before its function returns.
 */
#include "platform/storage/FatVolume.h"

#include "platform/system/SysfsTree.h"

#include <cctype>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace storage {

namespace {

constexpr std::size_t bootSectorBytes = 512;

// Built byte by byte, so neither the host's byte order nor alignment matters: 00 02 gives 512.
std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const std::uint8_t* p)
{
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
         | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool isPowerOfTwo(unsigned v)
{
    // Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
    // Zero needs its own test.
    return v != 0 && (v & (v - 1)) == 0;
}

} // namespace

std::optional<FatVolumeInfo> parseFatBootSector(const std::uint8_t* b, std::size_t length)
{
    // Every offset used below is under 512, so this one check covers all the reads.
    if (b == nullptr || length < bootSectorBytes)
        return std::nullopt;

    // Jump instruction to the boot code.
    if (!(b[0] == 0xEB || b[0] == 0xE9))
        return std::nullopt;

    const unsigned bytesPerSector = le16(b + 11);
    const unsigned sectorsPerCluster = b[13];
    const unsigned reservedSectors = le16(b + 14);
    const unsigned fatCount = b[16];
    const unsigned rootEntries = le16(b + 17);
    const unsigned totalSectors16 = le16(b + 19);
    const unsigned media = b[21];
    const unsigned fatSectors16 = le16(b + 22);
    const std::uint32_t totalSectors32 = le32(b + 32);

    if (bytesPerSector < 512 || bytesPerSector > 4096 || !isPowerOfTwo(bytesPerSector))
        return std::nullopt;
    if (!isPowerOfTwo(sectorsPerCluster) || reservedSectors == 0 || fatCount == 0)
        return std::nullopt;
    // Passes 0xF0 and 0xF8 to 0xFF, the media bytes that FAT defines.
    if (media != 0xF0 && media < 0xF8)
        return std::nullopt;
    // The sector count sits in the 16-bit field or, when too large for it, in the 32-bit one; one
    // of them must be set.
    if (totalSectors16 == 0 && totalSectors32 == 0)
        return std::nullopt;

    // FAT32 keeps the FAT size in its own field and has no fixed root folder.
    const bool fat32 = fatSectors16 == 0;
    if (fat32 && (rootEntries != 0 || le32(b + 36) == 0))
        return std::nullopt;

    // The extended fields have the same layout in both forms but start at 64 on FAT32 and at 36 on
    // FAT12/16. The signature is thus at 66 or 38, and the serial at 67 or 39.
    const std::uint8_t* ext = b + (fat32 ? 64 : 36);
    const std::uint8_t signature = ext[2];
    // 0x29 means serial and label, 0x28 a serial alone, so the label then stays empty.
    if (signature != 0x29 && signature != 0x28)
        return std::nullopt;

    FatVolumeInfo info;
    info.serial = le32(ext + 3);
    if (signature == 0x29)
    {
        std::string label(reinterpret_cast<const char*>(ext + 7), 11);
        const auto nul = label.find('\0');
        if (nul != std::string::npos)
            label.resize(nul);
        while (!label.empty() && label.back() == ' ')
            label.pop_back();
        info.label = sysfs::sanitiseUtf8(label);
    }
    return info;
}

std::optional<FatVolumeInfo> readFatVolumeInfo(const std::string& path)
{
    // O_NONBLOCK: a FIFO given by mistake must not block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the file tested is the one read.
    // Directories, FIFOs and character devices are refused.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
    {
        ::close(fd);
        return std::nullopt;
    }
    std::uint8_t sector[bootSectorBytes];
    std::size_t got = 0;
    while (got < sizeof sector)
    {
        // A read may be short, so each one continues at the offset reached so far.
        const ssize_t n = ::pread(fd, sector + got, sizeof sector - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // After an early end or an error, got is below 512 and the parser answers nullopt.
    return parseFatBootSector(sector, got);
}

std::string fatSerialText(std::uint32_t serial)
{
    // Four digits, a dash, four digits and the closing NUL.
    char text[10];
    std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16), static_cast<unsigned>(serial & 0xFFFFu));
    return text;
}

std::optional<std::uint32_t> parseFatSerialText(std::string_view text)
{
    if (text.size() != 9 || text[4] != '-')
        return std::nullopt;
    const auto hexDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 4 && !hexDigit(text[i]))
            return std::nullopt;
    const std::uint32_t high = sysfs::parseHex16(text.substr(0, 4));
    const std::uint32_t low = sysfs::parseHex16(text.substr(5, 4));
    // "1234-ABCD" gives 0x1234 and 0xABCD, joined to 0x1234ABCD. Lower-case digits pass too.
    return (high << 16) | low;
}

std::optional<std::uint64_t> mediaSizeBytes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::uint64_t> size;
    struct stat st {};
    if (::fstat(fd, &st) == 0)
    {
        // fstat gives no media size for a block device, so the kernel is asked by ioctl. Other
        // file types leave the size empty.
        if (S_ISBLK(st.st_mode))
        {
            std::uint64_t bytes = 0;
            if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0)
                size = bytes;
        }
        else if (S_ISREG(st.st_mode))
        {
            size = static_cast<std::uint64_t>(st.st_size);
        }
    }
    ::close(fd);
    return size;
}

std::optional<FileSystemSpace> fileSystemSpace(const std::string& path)
{
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0)
        return std::nullopt;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is 0.
    const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    FileSystemSpace space;
    // Widened before multiplying, so a 32-bit block count can't overflow: 2000000 blocks of 4096
    // are 8192000000 bytes.
    space.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
    space.freeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * unit;
    space.availableBytes = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
    return space;
}

} // namespace storage
