// The disk lookup over the system's own readers of /sys, on umockdev's
// testbed (its preload library shows the testbed in place of /sys; see the
// CTest entry), with mount sources taken from a mountinfo text.
#include "engine/UsbMassStorage.h"
#include "engine/UsbVendorIds.h"
#include "platform/MountTable.h"

#include <gtest/gtest.h>

#include <umockdev.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class UmockdevStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testbed = umockdev_testbed_new();
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run with LD_PRELOAD=libumockdev-preload.so.0";
    }
    void TearDown() override
    {
        if (testbed != nullptr)
            g_object_unref(testbed);
    }

    std::string add(const char* subsystem, const std::string& name, const std::string& parent, std::vector<const char*> attributes,
                    std::vector<const char*> properties)
    {
        attributes.push_back(nullptr);
        properties.push_back(nullptr);
        gchar* path = umockdev_testbed_add_devicev(testbed, subsystem, name.c_str(), parent.empty() ? nullptr : parent.c_str(),
                                                   const_cast<gchar**>(attributes.data()), const_cast<gchar**>(properties.data()));
        std::string result = path != nullptr ? path : "";
        g_free(path);
        return result;
    }

    // A USB unit with one mass-storage interface, its disk and partitions.
    void addUnit(const std::string& port, const char* vendor, const char* product, const char* serial, const std::string& disk,
                 const std::vector<std::string>& partitions, int major)
    {
        std::vector<const char*> attributes { "idVendor", vendor, "idProduct", product };
        if (serial != nullptr)
        {
            attributes.push_back("serial");
            attributes.push_back(serial);
        }
        const auto unit = add("usb", "usb1/" + port, "", attributes, { "DEVTYPE", "usb_device" });
        const auto storage = add("usb", port + ":1.0", unit, { "bInterfaceClass", "08" }, { "DEVTYPE", "usb_interface" });
        const std::string diskDev = std::to_string(major) + ":0";
        const auto diskPath = add("block", disk, storage, { "size", "8192", "dev", diskDev.c_str() }, { "DEVTYPE", "disk" });
        int minor = 1;
        for (const auto& p : partitions)
        {
            const std::string number = std::to_string(minor);
            const std::string dev = std::to_string(major) + ":" + number;
            add("block", p, diskPath, { "size", "4096", "partition", number.c_str(), "dev", dev.c_str() }, { "DEVTYPE", "partition" });
            ++minor;
        }
    }

    UMockdevTestbed* testbed = nullptr;
};

TEST_F(UmockdevStorageTest, FindsTheVolumeOfTheRightUnit)
{
    char maker[8];
    std::snprintf(maker, sizeof maker, "%04x", makerUsbVendorId);
    addUnit("1-1", maker, "001e", "TX42", "sdb", { "sdb1" }, 8);        // transmitter 30
    addUnit("1-2", maker, "001e", "TX43", "sdc", { "sdc1", "sdc10" }, 9); // a second one
    addUnit("1-3", "05e3", "0764", nullptr, "sdd", { "sdd1" }, 10);       // the card-reader bridge
    addUnit("1-4", "0781", "5567", "TX42", "sde", { "sde1" }, 11);        // a stranger's stick

    const auto mounts = storage::parseMountInfo(
        "40 25 8:1 / /media/anna/NO\\040NAME rw - vfat /dev/sdb1 rw\n"
        "41 25 9:1 / /media/anna/NO\\040NAME\\0401 rw - vfat /dev/sdc1 rw\n"
        "42 25 9:2 / /media/anna/REC rw - exfat /dev/sdc10 rw\n"
        "43 25 10:1 / /media/anna/CARD rw - vfat /dev/sdd1 rw\n"
        "44 25 11:1 / /media/anna/STICK rw - vfat /dev/sde1 rw\n");
    const auto sourceAt = [&](const char* point) {
        const auto m = storage::findMount(mounts, point);
        return m ? m->source : std::string();
    };

    EXPECT_TRUE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/NO NAME")));
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/NO NAME 1")));
    EXPECT_TRUE(findUsbMassStorageVolume("TX43", sourceAt("/media/anna/NO NAME 1")));
    EXPECT_TRUE(findUsbMassStorageVolume("TX43", sourceAt("/media/anna/REC")));
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", "/dev/sdb10")) << "no such partition on sdb";
    EXPECT_TRUE(findUsbMassStorageVolume("anything", sourceAt("/media/anna/CARD")));
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/STICK")));
    EXPECT_TRUE(findUsbMassStorageVolume("TX42", "msdos://sdb1"));
}

} // namespace
