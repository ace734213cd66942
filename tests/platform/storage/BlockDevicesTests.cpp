/*
 * Checks how a USB unit is matched to its block disks and how a device path leads back to its
 * unit, disk, size and FAT volume. The fixture builds a sysfs tree, a dev folder and a folder of
 * udev records under one temporary path, and map() points a SysfsBlockDeviceMap at all three. Some
 * tests then change that tree or put disk images in the dev folder, so the same map object has to
 * answer from the new state. The remaining tests cover the plain source matching rule and the fake
 * map, which answers from volumes added by hand.
 */
#include "platform/storage/BlockDevices.h"
#include "platform/storage/FakeStorage.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

using storage::BlockDisk;
using testing_support::SysfsBuilder;
using testing_support::TempFolder;

namespace {

// Two units of one product (serials A and B), a third product, and a SATA
// disk, laid out the way the kernel shows USB storage.
class BlockDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto unitA = sys.usbDevice("1-2", { { "idVendor", "0fd9" }, { "idProduct", "0070" }, { "serial", "A" }, { "devnum", "5" } });
        // The numbers after the name are the disk's major and minor, and a partition's minor is
        // the disk's plus its number: sdb is 8:16, so sdb1 is 8:17 and sdb2 is 8:18. The udev
        // record names below depend on this.
        sys.disk(sys.usbInterface(unitA, "1-2:1.0"), "sdb", 8, 16, "4096",
                 { { 1, "2048" }, { 2, "1024" }, { 10, "512" } });

        const auto unitB = sys.usbDevice("1-3", { { "idVendor", "0fd9" }, { "idProduct", "0070" }, { "serial", "B" } });
        sys.disk(sys.usbInterface(unitB, "1-3:1.0"), "sdc", 8, 32, "131072", { { 1, "131008" } });

        const auto noSerial = sys.usbDevice("1-4", { { "idVendor", "05e3" }, { "idProduct", "0764" } });
        sys.disk(sys.usbInterface(noSerial, "1-4:1.0"), "sdd", 8, 48, "64", {});

        // A disk on the SATA controller: no USB device above it.
        sys.disk("/devices/pci0000:00/0000:00:17.0/ata1", "sda", 8, 0, "1000000", { { 1, "999000" } });

        // Starts without device nodes; a test that needs one creates an image file there under the
        // node's name.
        sys.folder("/dev");

        // udev's records: FAT on sdb1, ext4 on sdb2, nothing for sdc1.
        sys.file("/udev/b8:17", "S:disk/by-uuid/1A2B-3C4D\nE:ID_FS_TYPE=vfat\nE:ID_FS_UUID=1A2B-3C4D\n"
                                "E:ID_FS_LABEL=NO_NAME\nE:ID_FS_LABEL_ENC=NO\\x20NAME\n");
        sys.file("/udev/b8:18", "E:ID_FS_TYPE=ext4\nE:ID_FS_UUID=0b1c2d3e-aaaa-bbbb-cccc-000000000000\n");
    }

    // Passes the sysfs root, the device folder and the udev record folder, in that order, so that
    // lookups stay inside the temporary tree.
    storage::SysfsBlockDeviceMap map() const
    {
        return storage::SysfsBlockDeviceMap({ temp.path(), temp.path() + "/dev", temp.path() + "/udev" });
    }

    // Declared before sys, whose initializer uses its path.
    TempFolder temp;
    SysfsBuilder sys { temp.path() };
};

TEST_F(BlockDevicesTest, DisksOfAUnitAreFoundByVendorProductAndSerial)
{
    auto blocks = map();
    // Partitions come in order of their number: sdb10 follows sdb2, while sorting by text would
    // put it right after sdb1.
    EXPECT_EQ(blocks.disksOf(0x0fd9, 0x0070, "A"), (std::vector<BlockDisk> { { "sdb", { "sdb1", "sdb2", "sdb10" } } }));
    EXPECT_EQ(blocks.disksOf(0x0fd9, 0x0070, "B"), (std::vector<BlockDisk> { { "sdc", { "sdc1" } } }));
    // This unit has no serial file at all, and an empty serial matches it. A disk without
    // partitions is still listed, with an empty partition list.
    EXPECT_EQ(blocks.disksOf(0x05e3, 0x0764, ""), (std::vector<BlockDisk> { { "sdd", {} } }));

    EXPECT_TRUE(blocks.disksOf(0x0fd9, 0x0070, "").empty());   // empty serial is not "any"
    EXPECT_TRUE(blocks.disksOf(0x0fd9, 0x0070, "a").empty());  // exact
    EXPECT_TRUE(blocks.disksOf(0x0fd9, 0x0071, "A").empty());
    // A sysfs root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(storage::SysfsBlockDeviceMap({ temp.path() + "/none", "", "" }).disksOf(0x0fd9, 0x0070, "A").empty());
}

TEST(BlockDisk, SourceMatchesTheDiskOrOneOfItsPartitionsExactly)
{
    const BlockDisk sdb { "sdb", { "sdb1", "sdb2" } };
    const BlockDisk sdb1Only { "sdb", { "sdb1" } };
    struct Case
    {
        const char* source;
        // The reference is enough even for the BlockDisk {} in the last case: a temporary bound to
        // a reference member in brace initialization lives as long as the array.
        const BlockDisk& disk;
        bool on;
    };
    // The path has to be "/dev/" plus exactly the disk's name or a listed partition's. So sdb10 is
    // not taken for sdb1 by its prefix, sdb3 fails because it is not listed, and a doubled slash
    // or ".." is not resolved. An empty disk matches nothing.
    const Case cases[] = {
        { "/dev/sdb", sdb, true },       { "/dev/sdb1", sdb, true },    { "/dev/sdb2", sdb, true },
        { "/dev/sdb10", sdb1Only, false }, { "/dev/sdb1x", sdb, false }, { "/dev/sdb3", sdb, false },
        { "/dev/sd", sdb, false },        { "sdb1", sdb, false },        { "/dev//sdb1", sdb, false },
        { "/dev/../sdb1", sdb, false },   { "msdos://sdb1", sdb, false }, { "", sdb, false },
        { "/dev/sdb1", BlockDisk {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(storage::sourceIsOnDisk(c.source, c.disk), c.on) << c.source;
}

TEST_F(BlockDevicesTest, SourceLeadsToItsUsbDeviceDiskAndSize)
{
    auto blocks = map();

    const auto unit = blocks.usbDeviceOf("/dev/sdc1");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->serialNumber, "B");
    EXPECT_EQ(unit->productId, 0x0070);
    EXPECT_EQ(blocks.usbDeviceOf("/dev/sdb")->serialNumber, "A");
    // The number comes from the devnum file of the unit, two steps up from the partition: sdb10 to
    // sdb to unit A.
    EXPECT_EQ(blocks.usbDeviceOf("/dev/sdb10")->deviceNumber, 5);

    // These fail for different reasons: sda exists but has no USB device above it, sdz1 is not in
    // the tree, and the others do not name a block device directly under /dev.
    for (const char* notUsb : { "/dev/sda1", "/dev/sda", "/dev/sdz1", "/dev/../../bus", "tmpfs", "/dev/", "/dev/mapper/x" })
        EXPECT_FALSE(blocks.usbDeviceOf(notUsb)) << notUsb;

    EXPECT_EQ(blocks.diskOf("/dev/sdb2"), "/dev/sdb");
    EXPECT_EQ(blocks.diskOf("/dev/sdb"), "/dev/sdb");
    EXPECT_EQ(blocks.diskOf("/dev/sda1"), "/dev/sda");
    EXPECT_FALSE(blocks.diskOf("/dev/sdq"));

    // The size files count units of 512 bytes: 131008 of them make 67076096 bytes.
    EXPECT_EQ(blocks.sizeBytes("/dev/sdc1"), 131008u * 512u);
    EXPECT_EQ(blocks.sizeBytes("/dev/sdb"), 4096u * 512u);
    // The map was made before this write and still has to see it, so sizes are read when asked
    // for. Text with trailing letters is refused as a whole and not read as 12.
    sys.file("/class/block/sdb2/size", "12ab\n");
    EXPECT_FALSE(blocks.sizeBytes("/dev/sdb2"));
    EXPECT_FALSE(blocks.sizeBytes("/dev/none"));
}

TEST_F(BlockDevicesTest, FatVolumeFromUdevRecordElseFromTheBootSector)
{
    auto blocks = map();

    // udev's probe, readable without access to the device.
    const auto sdb1 = blocks.fatVolume("/dev/sdb1");
    ASSERT_TRUE(sdb1);
    // The serial is the record's ID_FS_UUID, 1A2B-3C4D, read as one hexadecimal number with the
    // dash left out.
    EXPECT_EQ(sdb1->serial, 0x1A2B3C4Du);
    // Taken from ID_FS_LABEL_ENC, where \x20 stands for the space. The plain ID_FS_LABEL holds
    // NO_NAME, with the space already replaced.
    EXPECT_EQ(sdb1->label, "NO NAME");

    // udev says ext4: not FAT, whatever the node holds.
    ASSERT_EQ(testing_support::runToEnd({ "/usr/sbin/mkfs.fat", "-C", "-i", "0BADF00D", temp.path() + "/dev/sdb2", "1440" }), 0);
    EXPECT_FALSE(blocks.fatVolume("/dev/sdb2"));

    // No udev record: the boot sector of the device node (an image here).
    ASSERT_EQ(testing_support::runToEnd({ "/usr/sbin/mkfs.fat", "-C", "-i", "CAFE0042", "-n", "peer", temp.path() + "/dev/sdc1", "1440" }), 0);
    const auto sdc1 = blocks.fatVolume("/dev/sdc1");
    ASSERT_TRUE(sdc1);
    EXPECT_EQ(sdc1->serial, 0xCAFE0042u);
    EXPECT_EQ(sdc1->label, "peer");

    // Neither a record nor a readable node.
    EXPECT_FALSE(blocks.fatVolume("/dev/sdb10"));
    // sdb10 is in the sysfs tree but has neither record nor node; the second name is not known
    // anywhere. Both give nothing.
    EXPECT_FALSE(blocks.fatVolume("/dev/nothing"));
}

TEST(FakeBlockDeviceMap, AnswersFromItsVolumes)
{
    storage::FakeBlockDeviceMap blocks;
    usb::DeviceInfo unit;
    unit.vendorId = 0x0fd9;
    unit.productId = 0x0070;
    unit.serialNumber = "A";
    // The fields are the disk's path, the USB unit, the size and the FAT volume. The last two may
    // be absent, as for sdb2 below.
    blocks.add("/dev/sdb1", { "/dev/sdb", unit, 1024u, storage::FatVolumeInfo { 7u, "Wireless" } });
    blocks.add("/dev/sdb2", { "/dev/sdb", unit, std::nullopt, std::nullopt });

    // The two volumes share a disk path and a unit, so the fake groups them into one disk and
    // gives the names without "/dev/".
    EXPECT_EQ(blocks.disksOf(0x0fd9, 0x0070, "A"), (std::vector<BlockDisk> { { "sdb", { "sdb1", "sdb2" } } }));
    EXPECT_EQ(blocks.diskOf("/dev/sdb2"), "/dev/sdb");
    EXPECT_EQ(blocks.fatVolume("/dev/sdb1")->label, "Wireless");
    EXPECT_EQ(blocks.sizeBytes("/dev/sdb1"), 1024u);
    EXPECT_FALSE(blocks.sizeBytes("/dev/sdb2"));
    blocks.remove("/dev/sdb1");
    EXPECT_FALSE(blocks.usbDeviceOf("/dev/sdb1"));
}

} // namespace
