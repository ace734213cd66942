// The sysfs readers against umockdev's testbed. Runs with umockdev's preload
// library (see the CTest entry), which shows the testbed in place of /sys, so
// the readers use their default roots.
#include "platform/storage/BlockDevices.h"
#include "platform/storage/InputGain.h"
#include "platform/storage/UsbRegistry.h"

#include "tests/support/UmockdevTestbed.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The testbed is a member, so gtest builds a new one for each test and no device from one test is
// seen by the next. It is constructed before SetUp runs.
class UmockdevTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. Without the preload library
        // the readers would list the machine's own devices and the counts below would mean
        // nothing.
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run with LD_PRELOAD=libumockdev-preload.so.0 (or umockdev-wrapper)";
    }

    testing_support::UmockdevTestbed testbed;
};

TEST_F(UmockdevTest, RegistryReadsDevicesFieldByField)
{
    testbed.add("usb", "usb1", "", {{"idVendor", "1d6b"}, {"idProduct", "0002"}}, {{"DEVTYPE", "usb_device"}});
    const auto mic = testbed.add("usb", "usb1/1-1", "",
                                 {{"idVendor", "0fd9"}, {"idProduct", "006d"}, {"bcdDevice", "0203"}, {"product", "Quillon Plus"},
                                  {"serial", "QP0001"}, {"busnum", "1"}, {"devnum", "12"}},
                                 {{"DEVTYPE", "usb_device"}});
    // The interface is a fourth entry on the usb bus, but the list below must hold three: entries
    // of DEVTYPE usb_interface are left out.
    testbed.add("usb", "1-1:1.0", mic, {{"bInterfaceClass", "03"}}, {{"DEVTYPE", "usb_interface"}});
    testbed.add("usb", "usb1/1-2", "", {{"idVendor", "nope"}, {"idProduct", "0001"}, {"product", "Odd"}}, {{"DEVTYPE", "usb_device"}});

    const auto devices = usb::SysfsRegistry().list();
    ASSERT_EQ(devices.size(), 3u);
    // The list is ordered by device name, not by the order of adding: "1-1", "1-2", then "usb1".
    // The indices below depend on that.
    EXPECT_EQ(devices[0].vendorId, 0x0fd9);
    EXPECT_EQ(devices[0].productId, 0x006d);
    EXPECT_EQ(devices[0].releaseNumber, 0x0203);
    EXPECT_EQ(devices[0].productName, "Quillon Plus");
    EXPECT_EQ(devices[0].serialNumber, "QP0001");
    EXPECT_EQ(devices[0].deviceNumber, 12);

    EXPECT_EQ(devices[1].vendorId, 0); // non-numeric idVendor
    EXPECT_EQ(devices[1].productId, 1);
    EXPECT_EQ(devices[1].serialNumber, ""); // missing serial
    EXPECT_EQ(devices[1].releaseNumber, 0);
    EXPECT_EQ(devices[1].productName, "Odd");

    EXPECT_EQ(devices[2].vendorId, 0x1d6b); // the root hub "usb1" sorts last
}

TEST_F(UmockdevTest, DisksAndPartitionsOfAUsbUnit)
{
    // The two partitions share the prefix "sdb1", so a lookup that matched names by prefix would
    // mix up sdb1 and sdb10.
    testbed.addStorageUnit("1-3", {{"idVendor", "0fd9"}, {"idProduct", "0070"}, {"serial", "TX42"}}, "sdb", "8192", "8:16",
                           {{"sdb1", "8128", "1", "8:17"}, {"sdb10", "32", "10", "8:26"}});
    // A disk with no USB device above it, for the lookup that must find no owner.
    testbed.add("block", "sda", "", {{"size", "100"}, {"dev", "8:0"}}, {{"DEVTYPE", "disk"}});

    storage::SysfsBlockDeviceMap blocks;
    EXPECT_EQ(blocks.disksOf(0x0fd9, 0x0070, "TX42"), (std::vector<storage::BlockDisk> { { "sdb", { "sdb1", "sdb10" } } }));
    // "TX4" is the beginning of the real serial "TX42"; serials have to match whole.
    EXPECT_TRUE(blocks.disksOf(0x0fd9, 0x0070, "TX4").empty());

    const auto owner = blocks.usbDeviceOf("/dev/sdb1");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->serialNumber, "TX42");
    EXPECT_FALSE(blocks.usbDeviceOf("/dev/sda"));
    EXPECT_EQ(blocks.diskOf("/dev/sdb10"), "/dev/sdb");
    // sysfs gives sizes in sectors of 512 bytes whatever the disk's own block size: 8128 sectors
    // are 4161536 bytes.
    EXPECT_EQ(blocks.sizeBytes("/dev/sdb1"), 8128u * 512u);
}

TEST_F(UmockdevTest, SoundCardOfAUsbAudioUnit)
{
    const auto unit = testbed.add("usb", "usb1/1-4", "", {{"idVendor", "0fd9"}, {"idProduct", "0035"}, {"serial", "KM7"}, {"devnum", "3"}},
                                  {{"DEVTYPE", "usb_device"}});
    const auto audio = testbed.add("usb", "1-4:1.0", unit, {{"bInterfaceClass", "01"}}, {{"DEVTYPE", "usb_interface"}});
    const auto card = testbed.add("sound", "card5", audio, {{"number", "5"}}, {});

    // umockdev gives a card no device link; make the one the kernel makes.
    const std::string link = std::string(umockdev_testbed_get_sys_dir(testbed.get())) + card.substr(4) + "/device";
    // The link is relative to the card's own folder, so ".." names the audio interface it was
    // added under. From there the search can climb to the unit that holds the ids and the serial.
    ASSERT_EQ(::symlink("..", link.c_str()), 0);

    const auto found = usbaudio::findUsbSoundCard("/sys", { 0x0fd9, 0x0035, "KM7" });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->card, 5);
    // The device number comes from the unit's devnum, two levels above the card, while 5 is the
    // sound card's own number.
    EXPECT_EQ(found->deviceNumber, 3);
    EXPECT_EQ(usbaudio::AlsaInputGainBackend().open({ 0x0fd9, 0x0035, "KM7" }), nullptr); // no ALSA card behind it
}

} // namespace
