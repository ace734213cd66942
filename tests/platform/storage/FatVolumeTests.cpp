/*
 * Checks the FAT boot sector reader against images that mkfs.fat makes on the spot, so the
 * expected serials and labels come from an independent writer. One test reads whole images through
 * their path; another copies a good first sector, changes single fields and expects the parser to
 * refuse each copy. The rest covers paths that hold no volume, the text form of serials, and the
 * space figures of a mounted file system. mkfs.fat must be installed under /usr/sbin.
 */
#include "platform/storage/FatVolume.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <sys/stat.h>

using testing_support::TempFolder;

namespace {

// An image made by dosfstools' mkfs.fat, the reference for every offset.
std::string makeImage(const TempFolder& temp, const std::string& name, std::vector<std::string> options, int kilobytes)
{
    const std::string path = temp.file(name);
    // With -C, mkfs.fat creates the file itself, takes the size in KiB as its last argument and
    // will not overwrite an existing file. Each image in one folder therefore needs its own name.
    std::vector<std::string> argv = { "/usr/sbin/mkfs.fat", "-C" };
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    argv.push_back(std::to_string(kilobytes));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in functions
    // returning void. After a failure the path is still returned, and the caller's own checks fail
    // too.
    EXPECT_EQ(testing_support::runToEnd(argv), 0) << name;
    return path;
}

std::vector<std::uint8_t> firstSector(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Starts as zeros, so a file that is missing or too short leaves zeros here, which the parser
    // refuses.
    std::vector<std::uint8_t> bytes(512);
    in.read(reinterpret_cast<char*>(bytes.data()), 512);
    return bytes;
}

TEST(FatVolume, SerialAndLabelEqualWhatMkfsFatWrote)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        int kilobytes;
        std::uint32_t serial;
        std::string label;
    };
    // The serials include 0, which is a valid value and not "no serial", and ones with the top bit
    // set, which need an unsigned type. "peer" is padded with spaces on disk and must come back
    // trimmed, while "WIRELESS 01" fills all 11 bytes of the field. Without -n, mkfs.fat writes
    // "NO NAME".
    const std::vector<Case> cases = {
        { "fat12", { "-F", "12", "-i", "1234ABCD", "-n", "peer" }, 1440, 0x1234ABCDu, "peer" },
        { "fat16", { "-F", "16", "-i", "DEADBEEF", "-n", "peer" }, 32768, 0xDEADBEEFu, "peer" },
        { "fat32", { "-F", "32", "-i", "00000001", "-n", "peer" }, 66000, 0x00000001u, "peer" },
        { "fat16-4k", { "-F", "16", "-S", "4096", "-s", "1", "-i", "80000000", "-n", "peer" }, 40000, 0x80000000u, "peer" },
        { "fat32-unnamed", { "-F", "32", "-i", "FFFFFFFF" }, 34000, 0xFFFFFFFFu, "NO NAME" },
        { "fat12-full-label", { "-F", "12", "-i", "0", "-n", "WIRELESS 01" }, 1440, 0u, "WIRELESS 01" },
    };
    TempFolder temp;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = makeImage(temp, c.name, c.options, c.kilobytes);
        const auto info = storage::readFatVolumeInfo(path);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->serial, c.serial);
        EXPECT_EQ(info->label, c.label);
        // The full image size, for example 1440 * 1024 = 1474560 bytes for the first case.
        EXPECT_EQ(storage::mediaSizeBytes(path), static_cast<std::uint64_t>(c.kilobytes) * 1024u);
    }
}

TEST(FatVolume, DamagedOrForeignSectorsGiveNothing)
{
    TempFolder temp;
    const auto sector = firstSector(makeImage(temp, "good", { "-F", "16", "-i", "12345678", "-n", "peer" }, 32768));
    // The untouched sector has to parse, or the refusals below would prove nothing.
    ASSERT_TRUE(storage::parseFatBootSector(sector.data(), sector.size()));

    struct Damage
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    // Fields are little-endian. Byte 12 is the high half of the sector size, so 0x03 over a low
    // byte of 0 gives 0x0300 = 768, which is not a power of two.
    const Damage damages[] = {
        { "no jump instruction", 0, 0x00 },
        { "768 bytes per sector", 12, 0x03 },
        { "3 sectors per cluster", 13, 3 },
        { "no reserved sector", 14, 0 },
        { "no FAT", 16, 0 },
        { "media byte 0x12", 21, 0x12 },
        { "no extended boot signature", 38, 0x00 },
    };
    for (const auto& d : damages)
    {
        auto bad = sector;
        bad[d.offset] = d.value;
        // The reserved sector count takes two bytes, 14 and 15; clearing just the first could
        // leave a count above zero.
        if (d.offset == 14)
            bad[15] = 0;
        EXPECT_FALSE(storage::parseFatBootSector(bad.data(), bad.size())) << d.what;
    }

    // FAT32 with a root folder size, or without a FAT size, is no FAT32.
    auto fat32 = firstSector(makeImage(temp, "fat32", { "-F", "32", "-i", "1" }, 34000));
    ASSERT_TRUE(storage::parseFatBootSector(fat32.data(), fat32.size()));
    auto withRoot = fat32;
    // Bytes 17 and 18 hold the number of root folder entries, which is 0 on FAT32, where the root
    // is an ordinary cluster chain.
    withRoot[17] = 0x10;
    EXPECT_FALSE(storage::parseFatBootSector(withRoot.data(), withRoot.size()));
    auto noFatSize = fat32;
    // Bytes 36 to 39 are the 32-bit FAT size. FAT32 keeps the 16-bit one at 22 at zero, so no size
    // is left.
    std::fill(noFatSize.begin() + 36, noFatSize.begin() + 40, 0);
    EXPECT_FALSE(storage::parseFatBootSector(noFatSize.data(), noFatSize.size()));

    // An old extended signature (0x28) has the serial but no label.
    auto old = sector;
    old[38] = 0x28;
    const auto oldInfo = storage::parseFatBootSector(old.data(), old.size());
    ASSERT_TRUE(oldInfo);
    EXPECT_EQ(oldInfo->serial, 0x12345678u);
    EXPECT_EQ(oldInfo->label, "");

    // Short input is never read past its end.
    EXPECT_FALSE(storage::parseFatBootSector(sector.data(), 511));
    // A null pointer is refused even when the length claims a full sector.
    EXPECT_FALSE(storage::parseFatBootSector(nullptr, 512));

    const std::vector<std::uint8_t> zeros(512, 0);
    EXPECT_FALSE(storage::parseFatBootSector(zeros.data(), zeros.size()));
}

TEST(FatVolume, UnreadablePathsGiveNothing)
{
    TempFolder temp;
    {
        // Eleven bytes that begin like a real boot sector and then end, so the length has to
        // decide.
        std::ofstream(temp.file("short"), std::ios::binary) << "\xEB\x3C\x90mkfs.fat";
    }
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
    // reader must give up instead of hanging.
    ASSERT_EQ(::mkfifo(temp.file("fifo").c_str(), 0600), 0);

    for (const auto& path : { temp.file("short"), temp.file("fifo"), temp.path(), temp.file("missing"), std::string("/dev/null") })
        EXPECT_FALSE(storage::readFatVolumeInfo(path)) << path;
    EXPECT_FALSE(storage::mediaSizeBytes(temp.file("missing")));
    EXPECT_FALSE(storage::mediaSizeBytes(temp.file("fifo")));
}

TEST(FatVolume, SerialTextLikeLinuxNamesVolumes)
{
    // Always eight digits with leading zeros, in upper case: 0x42 becomes 0000-0042. Parsing also
    // takes lower case.
    EXPECT_EQ(storage::fatSerialText(0x1A2B3C4Du), "1A2B-3C4D");
    EXPECT_EQ(storage::fatSerialText(0x00000042u), "0000-0042");
    EXPECT_EQ(storage::parseFatSerialText("1A2B-3C4D"), 0x1A2B3C4Du);
    EXPECT_EQ(storage::parseFatSerialText("dead-beef"), 0xDEADBEEFu);
    // The form is strict: four hexadecimal digits, a dash, four more, and nothing before or after.
    for (const char* bad : { "1A2B3C4D", "1A2B-3C4", "1A2B-3C4DE", "1A2B_3C4D", "1A2G-3C4D", " A2B-3C4D", "" })
        EXPECT_FALSE(storage::parseFatSerialText(bad)) << bad;
}

TEST(FileSystemSpace, ReadsTheFileSystemOfAPath)
{
    TempFolder temp;
    const auto space = storage::fileSystemSpace(temp.path());
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    // Available can be less than free, because a file system may keep blocks back for the
    // superuser.
    EXPECT_LE(space->availableBytes, space->freeBytes);
    EXPECT_FALSE(storage::fileSystemSpace(temp.file("missing")));
}

} // namespace
