/*
 * Checks the reader of USB devices against small sysfs trees in a temporary folder, and the
 * in-memory registry that takes its place elsewhere. Tests of the reader first lay out devices,
 * interfaces and links through the builder, then list from a registry whose root is that same
 * folder. Results come back sorted by device name, and the expectations by index rely on it. The
 * in-memory registry needs no tree: devices are plugged and unplugged directly.
 */
#include "platform/storage/FakeUsbRegistry.h"
#include "platform/storage/UsbRegistry.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using testing_support::SysfsBuilder;
using testing_support::TempFolder;

namespace {

class UsbRegistryTest : public ::testing::Test
{
protected:
    TempFolder temp;
    // Must stay declared after temp: members are initialized in order of declaration, and the
    // builder takes the folder's path.
    SysfsBuilder sys { temp.path() };
};

TEST_F(UsbRegistryTest, ReadsEveryFieldOfEachDeviceAndSkipsInterfaces)
{
    // Added first but expected last, which shows that the list is sorted and does not follow the
    // order of creation.
    const auto hub = sys.usbDevice("usb1", { { "idVendor", "1d6b" }, { "idProduct", "0002" }, { "bcdDevice", "0601" }, { "busnum", "1" }, { "devnum", "1" } });
    // The product name holds the UTF-8 bytes C3 AF for one accented letter. The literal is split
    // before "c" because c is a hexadecimal digit and would otherwise be read as part of the
    // escape.
    const auto mic = sys.usbDevice("1-2", { { "idVendor", "0fd9" },
                                            { "idProduct", "006d" },
                                            { "bcdDevice", "0105" },
                                            { "product", "Kelm M\xC3\xAF" "c" },
                                            { "serial", "ABC123" },
                                            { "busnum", "1" },
                                            { "devnum", "17" } });
    // Lies among the devices under its own name, yet the list below must have two entries.
    sys.usbInterface(mic, "1-2:1.0");

    const auto devices = usb::SysfsRegistry(temp.path()).list();
    ASSERT_EQ(devices.size(), 2u);

    // Sorted by the system's name of the device: "1-2" before "usb1".
    const auto& d = devices[0];
    EXPECT_EQ(d.vendorId, 0x0fd9);
    EXPECT_EQ(d.productId, 0x006d);
    EXPECT_EQ(d.releaseNumber, 0x0105);
    EXPECT_EQ(d.productName, "Kelm M\xC3\xAF" "c");
    EXPECT_EQ(d.serialNumber, "ABC123");
    EXPECT_EQ(d.busNumber, 1);
    EXPECT_EQ(d.deviceNumber, 17);
    EXPECT_EQ(d.sysPath, mic);

    EXPECT_EQ(devices[1].vendorId, 0x1d6b);
    EXPECT_EQ(devices[1].serialNumber, "");
    EXPECT_EQ(devices[1].sysPath, hub);
}

TEST_F(UsbRegistryTest, MissingOrMalformedAttributesReadAsZeroOrEmpty)
{
    // One device's attributes and what the reader should make of them. A bad attribute costs just
    // its own field; the device stays in the list.
    struct Case
    {
        const char* port;
        std::map<std::string, std::string> attributes;
        std::uint16_t vendor, product;
        int release;
        std::string productName;
    };
    // The ports are in sorted order, so case i matches devices[i]. Ids are up to four hexadecimal
    // digits in either case, with no sign or prefix: "-001" and "0x10" have four characters and
    // still read as 0. In the last name FF and C3 are each invalid, as C3 is followed by a space,
    // and each becomes the replacement character EF BF BD.
    const std::vector<Case> cases = {
        { "1-1", { { "idVendor", "zz12" }, { "idProduct", "0001" } }, 0, 1, 0, "" },   // not hexadecimal
        { "1-3", { { "idVendor", "12345" }, { "idProduct", "" } }, 0, 0, 0, "" },      // too long, empty
        { "1-4", { { "idVendor", "0fd9" }, { "idProduct", "-001" }, { "bcdDevice", "0x10" } }, 0x0fd9, 0, 0, "" },
        { "1-5", { { "idVendor", "0FD9" }, { "idProduct", "abcd" }, { "product", "bad \xFF\xC3 utf8" } }, 0x0fd9, 0xabcd, 0,
          "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8" },
    };
    for (const auto& c : cases)
        sys.usbDevice(c.port, c.attributes);

    const auto devices = usb::SysfsRegistry(temp.path()).list();
    ASSERT_EQ(devices.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].port);
        EXPECT_EQ(devices[i].vendorId, cases[i].vendor);
        EXPECT_EQ(devices[i].productId, cases[i].product);
        EXPECT_EQ(devices[i].releaseNumber, cases[i].release);
        EXPECT_EQ(devices[i].productName, cases[i].productName);
        // No case sets a serial or a devnum, so these show what absent attributes read as.
        EXPECT_EQ(devices[i].serialNumber, "");
        EXPECT_EQ(devices[i].deviceNumber, 0);
    }
}

TEST_F(UsbRegistryTest, BrokenTreesGiveWhatCanBeRead)
{
    EXPECT_TRUE(usb::SysfsRegistry(temp.path() + "/nothing-here").list().empty());

    sys.usbDevice("1-1", { { "idVendor", "0fd9" }, { "idProduct", "0001" } });
    sys.rawLink("/bus/usb/devices/1-9", "1-9");             // a link to itself
    sys.rawLink("/bus/usb/devices/2-1", "../../../gone/2-1"); // dangling
    sys.folder("/bus/usb/devices/3-1");                      // no ids, no type: not a device

    const auto devices = usb::SysfsRegistry(temp.path()).list();
    // One bad entry must not end the listing: the sound device 1-1 is still found beside the two
    // broken links and the bare folder.
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vendorId, 0x0fd9);
}

TEST(FakeUsbRegistry, PlugAndUnplug)
{
    usb::FakeRegistry registry;
    usb::DeviceInfo a;
    a.vendorId = 1;
    a.serialNumber = "A";
    // Differs from a in the serial alone, so unplugging a must compare whole devices to leave b in
    // place.
    usb::DeviceInfo b = a;
    b.serialNumber = "B";

    registry.plug(a);
    registry.plug(b);
    EXPECT_EQ(registry.list(), (std::vector<usb::DeviceInfo> { a, b }));
    EXPECT_TRUE(registry.unplug(a));
    // The device is already gone, so a second unplug reports false and changes nothing.
    EXPECT_FALSE(registry.unplug(a));
    EXPECT_EQ(registry.list(), (std::vector<usb::DeviceInfo> { b }));
    EXPECT_EQ(registry.calls(), 2);
}

} // namespace
