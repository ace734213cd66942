/*
 * Checks the lookup that turns a transmitter's radio id into the mount point of its FAT volume, by
 * matching the id against volume serials. A table of small cases runs over in-memory fakes, so the
 * matching rules are pinned without touching a disk. A second test covers a mount list that can't
 * be read, and a last one runs the same lookup over real FAT images, a generated sysfs tree and a
 * mountinfo file. In all three an empty string means no volume was found. The last test needs
 * mkfs.fat and blkid under /usr/sbin and fails without them.
 */
#include "devices/wireless/TransmitterVolumes.h"

#include "platform/storage/BlockDevices.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/FatVolume.h"
#include "platform/storage/MountTable.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using storage::FatVolumeInfo;
using testing_support::SysfsBuilder;
using testing_support::TempFolder;

namespace {

// One row of a case's mount list. The pointers are not owned; the cases fill them with string
// literals.
struct Volume
{
    const char* mountPoint;
    const char* source;
    const char* fsType;
    // With nullopt the source is left out of the map altogether, which is how a case stands for a
    // volume whose boot sector can't be read.
    std::optional<FatVolumeInfo> fat; // what the block-device map says of the source
};

// Builds fresh fakes on each call, so no case sees another's mounts. Rows are mounted in vector
// order, and the cases about two matches and about hidden mounts depend on that order.
std::string findIn(const std::string& id, const std::vector<Volume>& volumes)
{
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    for (const auto& v : volumes)
    {
        mounts.mount({ v.mountPoint, v.source, v.fsType });
        if (v.fat)
            blocks.add(v.source, { "", std::nullopt, std::nullopt, v.fat });
    }
    return findTransmitterVolume(id, mounts, blocks);
}

// The same 32 bits as the id "1a2b3c4d" read as hex, so a case using both differs only in the rule
// it tests.
constexpr std::uint32_t unitSerial = 0x1A2B3C4Du;

// A volume has to pass several tests at once: FAT type, a /dev/ source, a readable serial equal to
// the id, and a fitting label or mount point. Most rows that expect "" break one of these and keep
// the rest valid, so a failure points at a single rule.
TEST(TransmitterVolume, FindsTheFirstVisibleTransmitterFatVolumeWhoseSerialIsTheId)
{
    const FatVolumeInfo wireless { unitSerial, "Wireless" };
    struct Case
    {
        const char* name;
        const char* id;
        std::vector<Volume> volumes;
        const char* found;
    };
    // Ids are read as hex and cut to their low 32 bits: "123456789" is 0x123456789, which leaves
    // 0x23456789, so the second volume wins and 0x12345678, the first eight digits, must not. "0"
    // is a real id and matches serial 0, while "" and "-x?" hold no hex digit and must not fall
    // back to 0, although a volume with serial 0 is mounted in those rows.
    const Case cases[] = {
        { "radio id in lower case",
          "1a2b3c4d",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless } },
          "/media/anna/Wireless" },
        { "0x prefix skipped",
          "0x1A2B3C4D",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless } },
          "/media/anna/Wireless" },
        { "serial text with its dash",
          "1A2B-3C4D",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless } },
          "/media/anna/Wireless" },
        { "nine digits keep the last 32 bits",
          "123456789",
          { { "/media/anna/Wireless1", "/dev/sdb1", "vfat", FatVolumeInfo { 0x12345678u, "Wireless" } },
            { "/media/anna/Wireless2", "/dev/sdc1", "vfat", FatVolumeInfo { 0x23456789u, "Wireless" } } },
          "/media/anna/Wireless2" },
        { "id 0 matches serial 0",
          "0",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless },
            { "/media/anna/NO NAME", "/dev/sdc1", "vfat", FatVolumeInfo { 0u, "NO NAME" } } },
          "/media/anna/NO NAME" },
        { "id 0 matches nothing else",
          "0",
          { { "/media/anna/NO NAME", "/dev/sdb1", "vfat", FatVolumeInfo { 0x10u, "NO NAME" } } },
          "" },
        { "no hex digit names no unit",
          "",
          { { "/media/anna/NO NAME", "/dev/sdb1", "vfat", FatVolumeInfo { 0u, "NO NAME" } } },
          "" },
        { "only junk names no unit",
          "-x?",
          { { "/media/anna/NO NAME", "/dev/sdb1", "vfat", FatVolumeInfo { 0u, "NO NAME" } } },
          "" },
        { "other serial", "1a2b3c4e", { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless } }, "" },
        { "label Backup never considered",
          "1a2b3c4d",
          { { "/media/anna/Backup", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "Backup" } } },
          "" },
        { "marks are case-sensitive",
          "1a2b3c4d",
          { { "/media/anna/wireless", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "wireless" } } },
          "" },
        { "ext4 never considered", "1a2b3c4d", { { "/media/anna/Wireless", "/dev/sdb1", "ext4", wireless } }, "" },
        { "exfat never considered", "1a2b3c4d", { { "/media/anna/Wireless", "/dev/sdb1", "exfat", wireless } }, "" },
        { "msdos type is FAT",
          "1a2b3c4d",
          { { "/mnt/Sedge", "/dev/sdb1", "msdos", FatVolumeInfo { unitSerial, "" } } },
          "/mnt/Sedge" },
        { "label Sedge at a plain mount point",
          "1a2b3c4d",
          { { "/media/anna/MIC1", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "Sedge Mic" } } },
          "/media/anna/MIC1" },
        { "no label, mounted under its serial",
          "1a2b3c4d",
          { { "/media/anna/1A2B-3C4D", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "" } } },
          "/media/anna/1A2B-3C4D" },
        { "mount point alone qualifies",
          "1a2b3c4d",
          { { "/media/anna/Sedge", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "MIC" } } },
          "/media/anna/Sedge" },
        { "two matches: first in mount order",
          "1a2b3c4d",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless },
            { "/media/anna/NO NAME", "/dev/sdc1", "vfat", FatVolumeInfo { unitSerial, "NO NAME" } } },
          "/media/anna/Wireless" },
        { "two matches: order, not name",
          "1a2b3c4d",
          { { "/media/anna/NO NAME", "/dev/sdc1", "vfat", FatVolumeInfo { unitSerial, "NO NAME" } },
            { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless } },
          "/media/anna/NO NAME" },
        { "skipped volumes do not stop the search",
          "1a2b3c4d",
          { { "/media/anna/Backup", "/dev/sdb1", "vfat", FatVolumeInfo { unitSerial, "Backup" } },
            { "/media/anna/Wireless", "/dev/sdc1", "ext4", wireless },
            { "/media/anna/Wireless1", "/dev/sdd1", "vfat", FatVolumeInfo { 0x1A2B3C4Eu, "Wireless" } },
            { "/media/anna/Wireless2", "/dev/sde1", "vfat", wireless } },
          "/media/anna/Wireless2" },
        { "hidden by a later mount",
          "1a2b3c4d",
          { { "/media/anna/Wireless", "/dev/sdb1", "vfat", wireless },
            { "/media/anna/Wireless", "tmpfs", "tmpfs", std::nullopt } },
          "" },
        { "FAT unreadable", "1a2b3c4d", { { "/media/anna/Wireless", "/dev/sdb1", "vfat", std::nullopt } }, "" },
        // The map answers for these sources, so only the finder can refuse them.
        { "sources that are no block device",
          "1a2b3c4d",
          { { "/media/anna/Wireless", "/dev", "vfat", wireless },
            { "/media/anna/Wireless1", "/dev/", "vfat", wireless },
            { "/media/anna/Wireless2", "msdos://x", "msdos", wireless },
            { "/media/anna/Wireless3", "msdos://", "msdos", wireless },
            { "/media/anna/Wireless4", "", "vfat", wireless },
            { "/media/anna/Wireless5", "sdb1", "vfat", wireless } },
          "" },
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the streamed
    // name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(findIn(c.id, c.volumes), c.found) << c.name;
}

// The block-device map keeps its matching entry throughout, so the empty results can come only
// from the mount side.
TEST(TransmitterVolume, UnreadableMountListFindsNothing)
{
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    mounts.mount({ "/media/anna/Wireless", "/dev/sdb1", "vfat" });
    blocks.add("/dev/sdb1", { "", std::nullopt, std::nullopt, FatVolumeInfo { unitSerial, "Wireless" } });
    // Proves that this setup does find the volume; without it the empty results below could come
    // from a wrong fixture.
    ASSERT_EQ(findTransmitterVolume("1a2b3c4d", mounts, blocks), "/media/anna/Wireless");

    mounts.setFailing(true);
    EXPECT_EQ(findTransmitterVolume("1a2b3c4d", mounts, blocks), "");

    // The same check with the real mountinfo reader, on a path this test writes nothing to.
    TempFolder temp;
    storage::ProcMountTable missing(temp.file("mountinfo"));
    EXPECT_EQ(findTransmitterVolume("1a2b3c4d", missing, blocks), "");
}

// The volume serial as util-linux reads it ("1A2B-3C4D"); "" when it reports none.
std::string blkidSerial(const std::string& path)
{
    // With -p blkid probes the device itself instead of answering from its cache, and the other
    // options reduce the output to the bare UUID value, which for FAT is the volume serial.
    const auto blkid = testing_support::TestProcess::start(
        { "/usr/sbin/blkid", "-p", "-o", "value", "-s", "UUID", path });
    // A blkid that can't be started also gives "", so the caller's comparison with the expected
    // serial fails instead of passing unnoticed.
    if (!blkid)
        return {};
    // The wait is bounded at 30 seconds so that a hung blkid can't block the whole run.
    return blkid->readLine(testing_support::boundedWaitMs(30000)).value_or("");
}

// Images made by dosfstools' mkfs.fat stand as the partitions' device nodes,
// read by the block-device map over a sysfs tree; the mounts come as the
// kernel writes them, with octal escapes.
TEST(TransmitterVolume, FindsMkfsFatImagesThroughMountInfoAndTheirBootSectors)
{
    TempFolder temp;
    SysfsBuilder sys(temp.path());
    const auto unit = sys.usbDevice("1-2", { { "idVendor", "0fd9" }, { "idProduct", "0070" }, { "serial", "A" } });
    // Disk 8:16 puts its partitions at 8:17, 8:18 and 8:19, the numbers the mountinfo rows below
    // use for sdb1 to sdb3.
    sys.disk(sys.usbInterface(unit, "1-2:1.0"), "sdb", 8, 16, "8192", { { 1, "2880" }, { 2, "2880" }, { 3, "2880" } });
    // The dev folder must exist before mkfs.fat creates the images in it.
    sys.folder("/dev");
    sys.folder("/udev");

    struct Image
    {
        const char* node;
        const char* serial;
        // Extra mkfs.fat arguments, spliced in as they are; an empty list leaves out -n
        // altogether.
        std::vector<std::string> label;
    };
    const Image images[] = {
        { "sdb1", "1A2B3C4D", { "-n", "BACKUP" } },
        { "sdb2", "1A2B3C4D", {} }, // mkfs.fat's default label, "NO NAME"
        { "sdb3", "0BADF00D", { "-n", "MIC" } },
    };
    for (const auto& image : images)
    {
        // -C creates the image file and -i sets its serial in hex, so the ids searched for are
        // known beforehand.
        std::vector<std::string> argv = { "/usr/sbin/mkfs.fat", "-C", "-i", image.serial };
        argv.insert(argv.end(), image.label.begin(), image.label.end());
        argv.push_back(temp.path() + "/dev/" + image.node);
        // Counted in blocks of 1024 bytes: 1440 of them make 1,474,560 bytes, the same as the 2880
        // sectors of 512 bytes given for the partition in sysfs.
        argv.push_back("1440");
        ASSERT_EQ(testing_support::runToEnd(argv), 0) << image.node;
    }
    // A second, independent reader confirms the serials on disk. Its dashed text then serves as a
    // search id below, so the finder is tried with the form a system tool prints.
    const auto sdb2Serial = blkidSerial(temp.path() + "/dev/sdb2");
    const auto sdb3Serial = blkidSerial(temp.path() + "/dev/sdb3");
    ASSERT_EQ(sdb2Serial, "1A2B-3C4D");
    ASSERT_EQ(sdb3Serial, "0BAD-F00D");

    // The same image mounted as ext4 is skipped by its type.
    std::ofstream(temp.file("mountinfo"))
        << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
           "40 22 8:17 / /media/anna/Backup rw,nosuid,nodev shared:60 - vfat /dev/sdb1 rw,uid=1000\n"
           "41 22 8:18 / /media/anna/NO\\040NAME rw,nosuid,nodev shared:61 - vfat /dev/sdb2 rw,uid=1000\n"
           "42 22 8:19 / /media/anna/Sedge\\040Mic rw,nosuid,nodev shared:62 - vfat /dev/sdb3 rw,uid=1000\n"
           "43 22 8:19 / /media/anna/Wireless rw - ext4 /dev/sdb3 rw\n"
           "44 22 0:50 / /media/anna/Wireless1 rw - msdos msdos://sdb3 rw\n"
           "45 22 0:51 / /media/anna/Wireless2 rw - vfat /dev rw\n";

    // The temporary stream above is destroyed at the end of its statement, so the file is flushed
    // and closed before it is read here.
    storage::ProcMountTable mounts(temp.file("mountinfo"));
    // The device root is the temp folder's dev, so /dev/sdb2 in a mount row leads to the image and
    // not to a device of the machine running the test.
    storage::SysfsBlockDeviceMap blocks({ temp.path(), temp.path() + "/dev", temp.path() + "/udev" });
    // Checks the map alone first, so a later failure points at the finder. The extra parentheses
    // keep the comma inside the braces from splitting the macro's arguments.
    ASSERT_EQ(blocks.fatVolume("/dev/sdb2"), (FatVolumeInfo { 0x1A2B3C4Du, "NO NAME" }));

    struct Case
    {
        // A std::string because two of the ids are read from blkid at run time.
        std::string id;
        const char* found;
    };
    // sdb3 carries the label MIC, so its row rests on the mount point, whose \040 must be decoded
    // to a space both to qualify and to be returned. 0badf00e is one above sdb3's serial and must
    // find nothing.
    const Case cases[] = {
        { sdb2Serial, "/media/anna/NO NAME" }, // Backup, mounted earlier with the same serial, is passed over
        { "1a2b3c4d", "/media/anna/NO NAME" },
        { sdb3Serial, "/media/anna/Sedge Mic" },
        { "0badf00e", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(findTransmitterVolume(c.id, mounts, blocks), c.found) << c.id;
}

} // namespace
