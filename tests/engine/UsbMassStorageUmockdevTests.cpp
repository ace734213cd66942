// The disk lookup over the system's own readers of /sys, on umockdev's
// testbed (its preload library shows the testbed in place of /sys; see the
// CTest entry), with mount sources taken from a mountinfo text.
#include "engine/KnownUsbDevices.h"
#include "engine/UsbMassStorage.h"
#include "engine/UsbVendorIds.h"
#include "platform/storage/MountTable.h"

#include "tests/support/UmockdevTestbed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class UmockdevStorageTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so without the preload the lookup
    // is never tried on the host's real /sys.
    void SetUp() override { ASSERT_TRUE(umockdev_in_mock_environment()) << "run with LD_PRELOAD=libumockdev-preload.so.0"; }

    // A storage unit whose disk is <major>:0 and whose partitions are
    // numbered from 1.
    void addUnit(const std::string& port, const char* vendor, const char* product, const char* serial, const std::string& disk,
                 const std::vector<std::string>& partitions, int major)
    {
        testing_support::UdevPairs attributes {{"idVendor", vendor}, {"idProduct", product}};
        // With a null serial the attribute is left out altogether, which is not the same as an
        // empty one.
        if (serial != nullptr)
            attributes.emplace_back("serial", serial);
        std::vector<testing_support::UmockdevTestbed::Partition> parts;
        int minor = 1;
        for (const auto& p : partitions)
        {
            // The number is the place in the list, not the digits in the name: sdc10, second in
            // its list, becomes 9:2, as its line in the mount text says.
            const std::string number = std::to_string(minor);
            parts.push_back({p, "4096", number, std::to_string(major) + ":" + number});
            ++minor;
        }
        testbed.addStorageUnit(port, attributes, disk, "8192", std::to_string(major) + ":0", parts);
    }

    testing_support::UmockdevTestbed testbed;
};

TEST_F(UmockdevStorageTest, FindsTheVolumeOfTheRightUnit)
{
    char maker[8];
    // The sysfs files hold the ids as four lower-case hex digits without a prefix, hence the zero
    // padding; a 16-bit value and its terminator fit the buffer.
    std::snprintf(maker, sizeof maker, "%04x", makerUsbVendorId);
    char transmitter[8];
    std::snprintf(transmitter, sizeof transmitter, "%04x", ProductIds::airlet2Tx);
    addUnit("1-1", maker, transmitter, "TX42", "sdb", { "sdb1" }, 8);
    addUnit("1-2", maker, transmitter, "TX43", "sdc", { "sdc1", "sdc10" }, 9); // a second one
    addUnit("1-3", "05e3", "0764", nullptr, "sdd", { "sdd1" }, 10);           // the card-reader bridge
    addUnit("1-4", "0781", "5567", "TX42", "sde", { "sde1" }, 11);            // a stranger's stick

    // An octal escape takes exactly three digits, so NO\040NAME\0401 is read as "NO NAME 1", a
    // blank followed by a 1.
    const auto mounts = storage::parseMountInfo(
        "40 25 8:1 / /media/anna/NO\\040NAME rw - vfat /dev/sdb1 rw\n"
        "41 25 9:1 / /media/anna/NO\\040NAME\\0401 rw - vfat /dev/sdc1 rw\n"
        "42 25 9:2 / /media/anna/REC rw - exfat /dev/sdc10 rw\n"
        "43 25 10:1 / /media/anna/CARD rw - vfat /dev/sdd1 rw\n"
        "44 25 11:1 / /media/anna/STICK rw - vfat /dev/sde1 rw\n");
    const auto sourceAt = [&](const char* point) {
        const auto m = storage::findMount(mounts, point);
        // A mount point that is not in the text gives an empty source, which belongs to no unit
        // here.
        return m ? m->source : std::string();
    };
    const RecognisedProducts products;

    EXPECT_TRUE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/NO NAME"), products));
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/NO NAME 1"), products));
    EXPECT_TRUE(findUsbMassStorageVolume("TX43", sourceAt("/media/anna/NO NAME 1"), products));
    // The name sdc10 begins with sdc1, yet it is a partition of its own on TX43's disk.
    EXPECT_TRUE(findUsbMassStorageVolume("TX43", sourceAt("/media/anna/REC"), products));
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", "/dev/sdb10", products)) << "no such partition on sdb";
    // The bridge was added without a serial, so the requested one plays no part in the match.
    EXPECT_TRUE(findUsbMassStorageVolume("anything", sourceAt("/media/anna/CARD"), products));
    // The stick's serial is TX42 too; its vendor and product rule it out.
    EXPECT_FALSE(findUsbMassStorageVolume("TX42", sourceAt("/media/anna/STICK"), products));
    EXPECT_TRUE(findUsbMassStorageVolume("TX42", "msdos://sdb1", products));
}

} // namespace
