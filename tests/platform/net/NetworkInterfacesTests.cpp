/*
 * Builds a small sysfs tree in a temporary folder and checks how interface names are sorted into
 * Ethernet, Wi-Fi or other, and whether each hangs off USB. The fixture's SetUp lays out the tree
 * through addNet, and the table test passes the folder's path to classifyInterface as the sysfs
 * root. Two further tests need no such tree: one lists the interfaces of the running system, the
 * other checks the in-memory lister.
 */
#include "platform/net/FakeNetworkInterfaces.h"
#include "platform/net/NetworkInterfaces.h"
#include "tests/support/SysfsBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using netif::Kind;
using testing_support::SysfsBuilder;
using testing_support::TempFolder;

namespace {

// /sys/class/net as the kernel shows a PCI Ethernet card, a PCI Wi-Fi card,
// USB adapters, and links without hardware.
class InterfaceKindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string pci = "/devices/pci0000:00/0000:00:1f.6";
        sys.node(pci, {});
        sys.link(pci + "/subsystem", "/bus/pci");
        addNet("eth0", pci, "1");

        const std::string wifiCard = "/devices/pci0000:00/0000:03:00.0";
        sys.node(wifiCard, {});
        sys.link(wifiCard + "/subsystem", "/bus/pci");
        addNet("wlp3s0", wifiCard, "1");
        // The two Wi-Fi cards are marked differently: this one by a wireless folder, the USB
        // dongle below by a phy80211 link. Either mark alone has to be enough, since both have
        // type 1, just like eth0.
        sys.folder("/devices/pci0000:00/0000:03:00.0/net/wlp3s0/wireless");

        const auto usbDongle = sys.usbDevice("1-5", { { "idVendor", "0bda" }, { "idProduct", "8179" } });
        const auto dongleInterface = sys.usbInterface(usbDongle, "1-5:1.0");
        addNet("wlx00e04c", dongleInterface, "1");
        sys.link(dongleInterface + "/net/wlx00e04c/phy80211", "/devices/virtual/ieee80211/phy1");
        sys.folder("/devices/virtual/ieee80211/phy1");

        const auto usbLink = sys.usbDevice("1-6", { { "idVendor", "0fd9" }, { "idProduct", "0080" } });
        addNet("enx0c1a", sys.usbInterface(usbLink, "1-6:1.0"), "1");

        addNet("lo", "", "772");
        // A bridge also reports type 1, so the type alone would make it Ethernet. It has no device
        // link, which is what separates it from eth0.
        addNet("br0", "", "1");
        sys.folder("/devices/virtual/net/br0/bridge");
        addNet("tun0", "", "65534");
        addNet("ib0", pci, "32"); // InfiniBand: hardware, but no Ethernet framing
    }

    void addNet(const std::string& name, const std::string& parent, const std::string& type)
    {
        // An empty parent means no hardware: "br0" lands in /devices/virtual/net/br0 and gets no
        // device link, while "eth0" lands under its PCI node with a link back to it.
        const std::string at = (parent.empty() ? std::string("/devices/virtual") : parent) + "/net/" + name;
        sys.node(at, { { "type", type } });
        if (!parent.empty())
            sys.link(at + "/device", parent);
        sys.link("/class/net/" + name, at);
    }

    // Must stay above sys, because members are initialized in declaration order and sys takes its
    // path from temp.
    TempFolder temp;
    SysfsBuilder sys { temp.path() };
};

TEST_F(InterfaceKindTest, KindAndUsbFromSysfs)
{
    struct Case
    {
        const char* name;
        Kind kind;
        bool usb;
    };
    // The last three names have no entry under /class/net. "../../devices" would reach a folder
    // that does exist in the tree, so a name must not be followed as a path.
    const Case cases[] = {
        { "eth0", Kind::Ethernet, false }, { "wlp3s0", Kind::WiFi, false }, { "wlx00e04c", Kind::WiFi, true },
        { "enx0c1a", Kind::Ethernet, true }, { "lo", Kind::Other, false },  { "br0", Kind::Other, false },
        { "tun0", Kind::Other, false },      { "ib0", Kind::Other, false },  { "missing0", Kind::Other, false },
        { "../../devices", Kind::Other, false }, { "", Kind::Other, false },
    };
    for (const auto& c : cases)
    {
        const auto got = netif::classifyInterface(temp.path(), c.name);
        EXPECT_EQ(got.kind, c.kind) << c.name;
        EXPECT_EQ(got.usb, c.usb) << c.name;
    }
}

TEST(SystemInterfaces, ListsLoopbackWithItsIpv4State)
{
    // Only looked at here, never handed to anything that sends.
    TempFolder emptySys;
    // With an empty sysfs root, the flags and addresses checked below cannot come from sysfs.
    const auto interfaces = netif::SystemInterfaceLister(emptySys.path()).list();
    const auto lo = std::find_if(interfaces.begin(), interfaces.end(), [](const netif::Interface& i) { return i.loopback; });
    ASSERT_NE(lo, interfaces.end());
    EXPECT_EQ(lo->kind, Kind::Other);
    EXPECT_TRUE(lo->up);
    ASSERT_FALSE(lo->ipv4.empty());
    EXPECT_EQ(lo->ipv4[0].address, "127.0.0.1");
    EXPECT_EQ(lo->ipv4[0].netmask, "255.0.0.0");
    EXPECT_EQ(lo->ipv4[0].broadcast, ""); // loopback has no broadcast

    // Each interface once, however many addresses it has.
    for (const auto& i : interfaces)
        EXPECT_EQ(std::count_if(interfaces.begin(), interfaces.end(), [&](const netif::Interface& j) { return j.name == i.name; }), 1);
}

TEST(FakeInterfaceLister, GivesWhatItIsSet)
{
    netif::FakeInterfaceLister lister;
    EXPECT_TRUE(lister.list().empty());
    netif::Interface eth;
    eth.name = "test0";
    eth.kind = Kind::Ethernet;
    eth.up = eth.running = true;
    eth.ipv4 = { { "127.0.0.2", "255.0.0.0", "127.255.255.255" } };
    lister.set({ eth });
    // The lister hands back equal entries, compared as whole Interface values, so a field lost on
    // the way would show here.
    EXPECT_EQ(lister.list(), std::vector<netif::Interface> { eth });
}

} // namespace
