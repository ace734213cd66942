// Which unit a mounted volume is on, over the in-process USB list and block
// devices, and ejecting through the ejector.
#include "engine/KnownUsbDevices.h"
#include "engine/UsbMassStorage.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/FakeStorage.h"
#include "platform/storage/FakeUsbRegistry.h"

#include <gtest/gtest.h>

namespace {

usb::DeviceInfo usbDevice(std::uint16_t vendorId, std::uint16_t productId, std::string serial)
{
    usb::DeviceInfo d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.serialNumber = std::move(serial);
    return d;
}

class UsbMassStorageTest : public ::testing::Test
{
protected:
    UsbMassStorageTest()
    {
        // Two transmitters of one product, the card-reader bridge, a unit
        // without a serial and a stranger's stick that shares a serial.
        attach(usbDevice(makerUsbVendorId, ProductIds::airlet2Tx, "TX42"), "/dev/sdb", { "/dev/sdb1" });
        attach(usbDevice(makerUsbVendorId, ProductIds::airlet2Tx, "TX43"), "/dev/sdc", { "/dev/sdc1" });
        attach(usbDevice(storageBridgeVendorId, storageBridgeProductId, "BR1"), "/dev/sdd", { "/dev/sdd1" });
        attach(usbDevice(makerUsbVendorId, ProductIds::mixaraStudio, ""), "/dev/sda", { "/dev/sda1" });
        attach(usbDevice(0x0781, 0x5567, "TX42"), "/dev/sde", { "/dev/sde1" });
        attach(usbDevice(0x0781, 0x5567, "OTHER"), "/dev/sdaa", { "/dev/sdaa1" });
    }
    void attach(const usb::DeviceInfo& device, const std::string& disk, const std::vector<std::string>& partitions)
    {
        registry.plug(device);
        for (const auto& p : partitions)
            blocks.add(p, { disk, device, std::nullopt, std::nullopt });
    }

    bool find(const std::string& serial, const std::string& source)
    {
        return findUsbMassStorageVolume(serial, source, products, registry, blocks);
    }

    RecognisedProducts products;
    usb::FakeRegistry registry;
    storage::FakeBlockDeviceMap blocks;
};

TEST_F(UsbMassStorageTest, MatchesTheUnitsOwnDiskExactly)
{
    struct Case
    {
        const char* serial;
        const char* source;
        bool owns;
    };
    const Case cases[] = {
        { "TX42", "/dev/sdb1", true },
        { "TX42", "msdos://sdb1", true },
        { "TX42", "exfat://sdb1", true },
        { "TX42", "/dev/sdb", true },     // the whole disk
        { "TX42", "/dev/sdb10", false },  // not a partition of that disk
        { "TX42", "/dev/sdb1x", false },
        { "TX43", "/dev/sdb1", false },   // the disk matches, the serial does not
        { "TX43", "/dev/sdc1", true },    // two units of one product: the serial picks
        { "TX42", "/dev/sde1", false },   // a stranger's device with the same serial
        { "", "/dev/sda1", true },        // an empty serial equals only an empty one
        { "X", "/dev/sda1", false },
        { "", "/dev/sdaa1", false },      // "/dev/sdaa1" starts with "/dev/sda"
        { "TX42", "tmpfs", false },
        { "TX42", "", false },
        { "TX42", "/dev/", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(find(c.serial, c.source), c.owns) << c.serial << " " << c.source;
}

TEST_F(UsbMassStorageTest, TheBridgeNeedsNoSerial)
{
    EXPECT_TRUE(find("whatever", "/dev/sdd1"));
    EXPECT_TRUE(find("", "msdos://sdd1"));
    EXPECT_FALSE(find("BR1", "/dev/sdd2"));
}

TEST_F(UsbMassStorageTest, OnlySupportedProductsCount)
{
    products.RestrictSupportedUsbDevices({ ProductIds::mixaraStudio });
    EXPECT_FALSE(find("TX42", "/dev/sdb1"));
    EXPECT_TRUE(find("", "/dev/sda1"));
    EXPECT_TRUE(find("x", "/dev/sdd1")) << "the bridge is not a product of the table";
}

TEST_F(UsbMassStorageTest, MountPointsAndSourcesFromAMountInfoText)
{
    // Blanks in mount points come octal-escaped, as the kernel writes them.
    const auto mounts = storage::parseMountInfo(
        "36 25 8:17 / /media/anna/NO\\040NAME rw,nosuid - vfat /dev/sdb1 rw\n"
        "37 25 8:33 / /media/anna/NO\\040NAME\\0401 rw,nosuid - vfat /dev/sdc1 rw\n"
        "38 25 0:5 / /run tmpfs rw - tmpfs tmpfs rw\n");
    const auto first = storage::findMount(mounts, "/media/anna/NO NAME");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->source, "/dev/sdb1");
    EXPECT_TRUE(find("TX42", first->source));
    const auto second = storage::findMount(mounts, "/media/anna/NO NAME 1");
    ASSERT_TRUE(second);
    EXPECT_FALSE(find("TX42", second->source));
    EXPECT_TRUE(find("TX43", second->source));
}

TEST(EjectVolume, PassesThePathAsItIs)
{
    storage::FakeMountTable mounts;
    storage::FakeVolumeEjector ejector(&mounts);
    const std::string path = "/media/anna/NO NAME 'x'; rm -rf ~ $(id)";
    mounts.mount({ path, "/dev/sdb1", "vfat" });
    EXPECT_TRUE(ejectVolume(path, ejector));
    EXPECT_EQ(ejector.ejected(), std::vector<std::string> { path });
    EXPECT_FALSE(ejectVolume("", ejector));
    EXPECT_EQ(ejector.ejected().size(), 1u);
    ejector.setResult(false);
    EXPECT_FALSE(ejectVolume("/media/anna/GONE", ejector));
}

} // namespace
