// The Linux HID backend against umockdev: a fake sysfs tree of USB devices,
// interfaces, HID devices and hidraw nodes that libudev reads back, and
// hidraw nodes whose ioctl, read and write calls umockdev hands to a handler
// here. Runs with libumockdev-preload.so in LD_PRELOAD (see the CTest entry).
#include "platform/hid/LinuxHidBackend.h"

#include "tests/support/UmockdevTestbed.h"

#include <gtest/gtest.h>

#include <linux/hidraw.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pairs = testing_support::UdevPairs;

// Vendor page 0xFF00 with 64-byte unnumbered reports.
const Bytes vendorUnnumbered = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75,
                                0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
// Vendor page 0xFF00 with report 3 (out, 255 bytes) and 4 (in, 255 bytes).
const Bytes vendorNumbered = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x85, 0x03, 0x96, 0xFF, 0x00,
                              0x09, 0x01, 0x91, 0x02, 0x85, 0x04, 0x96, 0xFF, 0x00, 0x09, 0x01, 0x81, 0x02, 0xC0};
// A keyboard (page 1), which the vendor filter must not confuse with ours.
const Bytes keyboard = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0xC0};

// What a hidraw node does when the backend talks to it.
struct NodeScript
{
    Bytes descriptor;                 // answered to HIDIOCGRDESC
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Bytes> inputs;         // handed out by read(), one report per call
    std::vector<Bytes> writes;        // what write() received
    bool gone = false;                // read() answers ENODEV
};

gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* script = static_cast<NodeScript*>(data);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    GError* error = nullptr;
    std::lock_guard<std::mutex> lock(script->mutex);
    if (request == HIDIOCGRDESCSIZE)
    {
        int size = int(script->descriptor.size());
        if (UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(int), &error))
            umockdev_ioctl_data_update(d, 0, reinterpret_cast<guint8*>(&size), sizeof size);
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    if (request == HIDIOCGRDESC)
    {
        if (UMockdevIoctlData* d = umockdev_ioctl_data_resolve(arg, 0, sizeof(hidraw_report_descriptor), &error))
        {
            std::uint32_t asked = 0;
            std::memcpy(&asked, d->data, sizeof asked);
            const auto n = std::min<std::size_t>(asked, script->descriptor.size());
            umockdev_ioctl_data_update(d, offsetof(hidraw_report_descriptor, value), script->descriptor.data(), gint(n));
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    if (error != nullptr)
        g_error_free(error);
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return TRUE;
}

gboolean onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* script = static_cast<NodeScript*>(data);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::lock_guard<std::mutex> lock(script->mutex);
    if (script->gone)
    {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    if (script->inputs.empty())
    {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return TRUE;
    }
    Bytes report = std::move(script->inputs.front());
    script->inputs.pop_front();
    const auto n = std::min<std::size_t>(report.size(), std::size_t(arg->data_len));
    umockdev_ioctl_data_update(arg, 0, report.data(), gint(n));
    umockdev_ioctl_client_complete(client, glong(n), 0);
    script->changed.notify_all();
    return TRUE;
}

gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data)
{
    auto* script = static_cast<NodeScript*>(data);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::lock_guard<std::mutex> lock(script->mutex);
    if (script->gone)
    {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    script->writes.emplace_back(arg->data, arg->data + arg->data_len);
    umockdev_ioctl_client_complete(client, arg->data_len, 0);
    script->changed.notify_all();
    return TRUE;
}

class Testbed
{
public:
    ~Testbed()
    {
        for (auto* h : handlers)
            g_object_unref(h);
    }

    std::string add(const char* subsystem, const std::string& name, const std::string& parent, const Pairs& attributes,
                    const Pairs& properties)
    {
        return testbed.add(subsystem, name, parent, attributes, properties);
    }

    struct Unit
    {
        std::string usb;
        std::string hidraw;
        std::string node; // "hidrawN"
    };

    // A USB device with one HID interface and its hidraw node. An empty
    // attribute value leaves the attribute out.
    Unit addUnit(const std::string& port, const Pairs& usbAttributes, const Bytes& descriptor, int hidrawNumber,
                 const std::string& interfaceNumber = "00", bool sysfsDescriptor = true)
    {
        Pairs attributes;
        for (const auto& a : usbAttributes)
            if (!a.second.empty())
                attributes.push_back(a);
        Unit u;
        u.usb = add("usb", port, "", attributes, {{"DEVTYPE", "usb_device"}});
        const std::string interface = add("usb", port + ":1." + interfaceNumber, u.usb,
                                          {{"bInterfaceNumber", interfaceNumber}}, {{"DEVTYPE", "usb_interface"}});
        const std::string hidName = "0003:1234:0001." + std::to_string(1000 + hidrawNumber);
        const std::string hidDevice = add("hid", hidName, interface, {}, {});
        if (sysfsDescriptor)
        {
            Bytes copy = descriptor;
            umockdev_testbed_set_attribute_binary(testbed.get(), hidDevice.c_str(), "report_descriptor", copy.data(), gint(copy.size()));
        }
        const std::string node = "hidraw" + std::to_string(hidrawNumber);
        u.node = node;
        u.hidraw = add("hidraw", node, hidDevice, {{"dev", "241:" + std::to_string(hidrawNumber)}},
                       {{"DEVNAME", "/dev/" + node}});
        return u;
    }

    // Makes /dev/hidrawN a node whose calls the returned script answers; the
    // script lives as long as the testbed.
    NodeScript& attach(int hidrawNumber, Bytes descriptor = {})
    {
        scripts.push_back(std::make_unique<NodeScript>());
        NodeScript& script = *scripts.back();
        script.descriptor = std::move(descriptor);
        const std::string node = "/dev/hidraw" + std::to_string(hidrawNumber);
        gchar* root = umockdev_testbed_get_root_dir(testbed.get());
        std::ofstream(std::string(root) + node).flush(); // umockdev needs a file to divert
        g_free(root);
        UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
        g_signal_connect(handler, "handle-ioctl", G_CALLBACK(onIoctl), &script);
        g_signal_connect(handler, "handle-read", G_CALLBACK(onRead), &script);
        g_signal_connect(handler, "handle-write", G_CALLBACK(onWrite), &script);
        GError* error = nullptr;
        EXPECT_TRUE(umockdev_testbed_attach_ioctl(testbed.get(), node.c_str(), handler, &error)) << (error ? error->message : "");
        handlers.push_back(handler);
        return script;
    }

    std::string rootDir() const
    {
        gchar* root = umockdev_testbed_get_root_dir(testbed.get());
        std::string path = root;
        g_free(root);
        return path;
    }

    // Removes a device with its children. umockdev 0.17 leaves the bus and
    // class links behind, which would make adding a device of that name again
    // fail, so dangling links go too.
    void remove(const Unit& unit)
    {
        umockdev_testbed_remove_device(testbed.get(), unit.usb.c_str());
        gchar* root = umockdev_testbed_get_root_dir(testbed.get());
        const std::filesystem::path sys = std::filesystem::path(root) / "sys";
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(root) / "dev" / ".node" / unit.node, ec);
        g_free(root);
        std::vector<std::filesystem::path> dangling;
        for (auto it = std::filesystem::recursive_directory_iterator(sys, ec); !ec && it != std::filesystem::end(it); it.increment(ec))
            if (it->is_symlink(ec) && !std::filesystem::exists(it->path(), ec))
                dangling.push_back(it->path());
        for (const auto& p : dangling)
            std::filesystem::remove(p, ec);
    }

private:
    std::vector<std::unique_ptr<NodeScript>> scripts; // outlive the test bed and its handlers below
    testing_support::UmockdevTestbed testbed;
    std::vector<UMockdevIoctlBase*> handlers; // released ahead of the test bed
};

const Pairs standardUnit = {
    {"idVendor", "1234"}, {"idProduct", "0030"}, {"bcdDevice", "0123"}, {"busnum", "1"}, {"devnum", "7"},
    {"devpath", "2.3"},   {"serial", "SN-0001"}, {"manufacturer", "Kelm"}, {"product", "Mixara Studio"},
};

Pairs with(Pairs base, const Pairs& changes)
{
    for (const auto& [k, v] : changes)
    {
        bool found = false;
        for (auto& b : base)
            if (b.first == k)
                b.second = v, found = true;
        if (!found)
            base.emplace_back(k, v);
    }
    return base;
}

class LinuxHidUmockdev : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(umockdev_in_mock_environment()) << "run with LD_PRELOAD=libumockdev-preload.so.0 (or umockdev-wrapper)";
    }
    Testbed bed;
    hid::LinuxHidBackend backend;
};

} // namespace

TEST_F(LinuxHidUmockdev, EnumerationReadsEveryFieldBack)
{
    bed.addUnit("1-2.3", standardUnit, vendorUnnumbered, 0, "02");
    bed.addUnit("3-1", with(standardUnit, {{"idProduct", "0037"}, {"busnum", "3"}, {"devnum", "12"}, {"devpath", "1"},
                                           {"serial", "SN-0002"}, {"bcdDevice", "1a05"}}),
                vendorNumbered, 1);
    bed.addUnit("1-4", with(standardUnit, {{"idVendor", "046d"}, {"devnum", "9"}, {"devpath", "4"}}), keyboard, 2);
    ASSERT_TRUE(backend.start());

    const auto devices = backend.enumerate(0x1234);
    ASSERT_TRUE(devices.has_value());
    ASSERT_EQ(devices->size(), 2u);
    std::map<std::uint16_t, hid::DeviceDesc> byProduct;
    for (const auto& d : *devices)
        byProduct[d.productId] = d;

    const hid::DeviceDesc& a = byProduct.at(0x30);
    EXPECT_EQ(a.osUniqueId, std::to_string((1 << 24) | (7 << 8) | 2));
    EXPECT_EQ(a.vendorId, 0x1234);
    EXPECT_EQ(a.usagePage, 0xFF00);
    EXPECT_EQ(a.releaseNumber, 0x0123);
    EXPECT_EQ(a.serial, "SN-0001");
    EXPECT_EQ(a.locationId, 0x01230000u);
    EXPECT_EQ(a.maxInputReportSize, 64u);
    EXPECT_FALSE(a.hasReportIds);
    EXPECT_EQ(a.manufacturer, "Kelm");
    EXPECT_EQ(a.product, "Mixara Studio");

    const hid::DeviceDesc& b = byProduct.at(0x37);
    EXPECT_EQ(b.osUniqueId, std::to_string((3 << 24) | (12 << 8)));
    EXPECT_EQ(b.releaseNumber, 0x1A05);
    EXPECT_EQ(b.serial, "SN-0002");
    EXPECT_EQ(b.locationId, 0x03100000u);
    EXPECT_EQ(b.maxInputReportSize, 256u);
    EXPECT_TRUE(b.hasReportIds);

    const auto other = backend.enumerate(0x046D);
    ASSERT_TRUE(other.has_value());
    ASSERT_EQ(other->size(), 1u);
    EXPECT_EQ(other->front().usagePage, 0x0001);

    const auto found = backend.find(a.osUniqueId);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->productId, 0x30);
    EXPECT_EQ(found->serial, "SN-0001");
}

TEST_F(LinuxHidUmockdev, MissingAndMalformedAttributesReadAsZeroOrEmpty)
{
    bed.addUnit("2-1", with(standardUnit, {{"idVendor", "zz12"}, {"idProduct", "12345678901234567890"}, {"serial", ""},
                                           {"bcdDevice", ""}, {"busnum", "2"}, {"devpath", ""}, {"manufacturer", "K\xC3\x28"},
                                           {"product", ""}}),
                vendorUnnumbered, 0);
    // A hidraw node without a USB parent (uhid, Bluetooth) is not ours to list.
    const std::string hid = bed.add("hid", "0005:1234:0030.0009", "", {}, {});
    bed.add("hidraw", "hidraw5", hid, {{"dev", "241:5"}}, {{"DEVNAME", "/dev/hidraw5"}});
    ASSERT_TRUE(backend.start());

    const auto devices = backend.enumerate(0);
    ASSERT_TRUE(devices.has_value());
    ASSERT_EQ(devices->size(), 1u);
    const auto& d = devices->front();
    EXPECT_EQ(d.vendorId, 0);
    EXPECT_EQ(d.productId, 0);
    EXPECT_EQ(d.releaseNumber, 0);
    EXPECT_EQ(d.serial, "");
    EXPECT_EQ(d.product, "");
    EXPECT_EQ(d.manufacturer, "K\xEF\xBF\xBD("); // the broken sequence is replaced
    // No devpath attribute: the ports come from the device name "2-1".
    EXPECT_EQ(d.locationId, 0x02100000u);
    EXPECT_EQ(d.usagePage, 0xFF00);
    EXPECT_EQ(backend.enumerate(0x1234)->size(), 0u);
}

TEST_F(LinuxHidUmockdev, ReplugOnTheSameNodeGivesANewUniqueId)
{
    auto unit = bed.addUnit("1-2", standardUnit, vendorUnnumbered, 0);
    ASSERT_TRUE(backend.start());
    const auto before = backend.enumerate(0x1234);
    ASSERT_EQ(before->size(), 1u);
    const std::string oldId = before->front().osUniqueId;

    bed.remove(unit);
    EXPECT_EQ(backend.enumerate(0x1234)->size(), 0u);
    EXPECT_FALSE(backend.find(oldId).has_value());

    // The kernel reuses hidraw0 but gives the plug the next device number.
    bed.addUnit("1-2", with(standardUnit, {{"devnum", "8"}}), vendorUnnumbered, 0);
    const auto after = backend.enumerate(0x1234);
    ASSERT_EQ(after->size(), 1u);
    EXPECT_NE(after->front().osUniqueId, oldId);
    EXPECT_EQ(after->front().serial, "SN-0001");
    EXPECT_FALSE(backend.find(oldId).has_value());
}

TEST_F(LinuxHidUmockdev, DescriptorFromTheIoctlWhenSysfsHasNone)
{
    bed.addUnit("1-2", standardUnit, {}, 0, "00", false);
    bed.attach(0, vendorNumbered);
    ASSERT_TRUE(backend.start());
    const auto devices = backend.enumerate(0x1234);
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ(devices->front().usagePage, 0xFF00);
    EXPECT_TRUE(devices->front().hasReportIds);
    EXPECT_EQ(devices->front().maxInputReportSize, 256u);
}

namespace {

struct Received
{
    std::uint8_t reportId;
    Bytes data;
    std::string thread;
};

std::string currentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace

TEST_F(LinuxHidUmockdev, ReportsTravelWithTheHidrawReportNumberRules)
{
    bed.addUnit("1-2", standardUnit, vendorNumbered, 0);
    bed.addUnit("1-3", with(standardUnit, {{"devnum", "9"}, {"devpath", "3"}, {"serial", "SN-0002"}}), vendorUnnumbered, 1);
    NodeScript& numbered = bed.attach(0);
    NodeScript& unnumbered = bed.attach(1);
    ASSERT_TRUE(backend.start());

    std::string numberedId, unnumberedId;
    const auto devices = backend.enumerate(0x1234);
    ASSERT_TRUE(devices.has_value());
    for (const auto& d : *devices)
        (d.hasReportIds ? numberedId : unnumberedId) = d.osUniqueId;
    auto n = backend.open(numberedId);
    auto u = backend.open(unnumberedId);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(u, nullptr);

    std::mutex m;
    std::condition_variable cv;
    std::vector<Received> received;
    auto collect = [&](std::uint8_t id, const std::uint8_t* data, std::size_t length) {
        std::lock_guard<std::mutex> lock(m);
        received.push_back({id, Bytes(data, data + length), currentThreadName()});
        cv.notify_all();
    };
    n->setInputCallback(collect);
    u->setInputCallback(collect);

    // Writes: the report number first; 0 first for an unnumbered device;
    // report id 0 on a numbered device sends the bytes as they are.
    Bytes chunk(255, 0x5A);
    EXPECT_TRUE(n->write(3, chunk.data(), chunk.size()));
    const Bytes raw = {0x03, 0x01, 0x02};
    EXPECT_TRUE(n->write(0, raw.data(), raw.size()));
    const Bytes command = {0x10, 0x20};
    EXPECT_TRUE(u->write(0, command.data(), command.size()));
    {
        std::lock_guard<std::mutex> lock(numbered.mutex);
        ASSERT_EQ(numbered.writes.size(), 2u);
        EXPECT_EQ(numbered.writes[0].size(), 256u);
        EXPECT_EQ(numbered.writes[0][0], 3);
        EXPECT_EQ(numbered.writes[0][255], 0x5A);
        EXPECT_EQ(numbered.writes[1], raw);
    }
    {
        std::lock_guard<std::mutex> lock(unnumbered.mutex);
        ASSERT_EQ(unnumbered.writes.size(), 1u);
        EXPECT_EQ(unnumbered.writes[0], (Bytes{0x00, 0x10, 0x20}));
    }

    // Reads: hidraw gives the report number first only for numbered reports.
    {
        std::lock_guard<std::mutex> lock(numbered.mutex);
        numbered.inputs.push_back({4, 0xB1, 0xB2});
    }
    {
        std::lock_guard<std::mutex> lock(unnumbered.mutex);
        unnumbered.inputs.push_back({0xC1, 0xC2});
    }
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return received.size() == 2; }));
    }
    std::map<std::uint8_t, Received> byId;
    for (const auto& r : received)
        byId[r.reportId] = r;
    EXPECT_EQ(byId.at(4).data, (Bytes{0xB1, 0xB2}));
    EXPECT_EQ(byId.at(0).data, (Bytes{0xC1, 0xC2}));
    EXPECT_EQ(byId.at(4).thread, "IOHIDManager");
    n.reset(); // before what their callbacks use
    u.reset();
}

TEST_F(LinuxHidUmockdev, AVanishedNodeStopsDeliveringAndWritesFail)
{
    bed.addUnit("1-2", standardUnit, vendorNumbered, 0);
    NodeScript& script = bed.attach(0);
    ASSERT_TRUE(backend.start());
    auto device = backend.open(backend.enumerate(0x1234)->front().osUniqueId);
    ASSERT_NE(device, nullptr);
    std::atomic<int> calls{0};
    device->setInputCallback([&](std::uint8_t, const std::uint8_t*, std::size_t) { ++calls; });
    {
        std::lock_guard<std::mutex> lock(script.mutex);
        script.gone = true;
    }
    const Bytes b = {1};
    // The first failing call may be the reader's read or this write; either way it reads ENODEV.
    EXPECT_FALSE(device->write(1, b.data(), b.size()));
    EXPECT_FALSE(device->write(1, b.data(), b.size()));
    EXPECT_EQ(calls.load(), 0);
    device.reset(); // must not hang or touch a closed node
}

TEST_F(LinuxHidUmockdev, DestroyingADeviceWaitsOutItsCallback)
{
    bed.addUnit("1-2", standardUnit, vendorNumbered, 0);
    NodeScript& script = bed.attach(0);
    ASSERT_TRUE(backend.start());
    auto device = backend.open(backend.enumerate(0x1234)->front().osUniqueId);
    ASSERT_NE(device, nullptr);

    std::mutex m;
    std::condition_variable cv;
    bool inside = false;
    std::atomic<bool> running{false};
    device->setInputCallback([&](std::uint8_t, const std::uint8_t*, std::size_t) {
        running = true;
        {
            std::lock_guard<std::mutex> lock(m);
            inside = true;
            cv.notify_all();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a slow consumer
        running = false;
    });
    {
        std::lock_guard<std::mutex> lock(script.mutex);
        for (int i = 0; i < 3; ++i)
            script.inputs.push_back({4, std::uint8_t(i)});
    }
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return inside; }));
    }
    device.reset();
    EXPECT_FALSE(running.load());
}

namespace {

// Runs fn on this thread alone with the file modes held against it: without
// the capabilities that let root (real, or mapped in a user namespace) past
// them, so that a node whose mode denies its owner is refused as it is to any
// other user. For a user without them nothing changes.
template <typename Fn>
void asAnotherUser(Fn fn)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] {};
    const bool read = ::syscall(SYS_capget, &header, held) == 0;
    __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3] {};
    std::memcpy(lowered, held, sizeof held);
    constexpr auto past = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    lowered[0].effective &= ~past;
    ASSERT_TRUE(read && ::syscall(SYS_capset, &header, lowered) == 0) << std::strerror(errno);
    fn();
    ::syscall(SYS_capset, &header, held);
}

} // namespace

TEST_F(LinuxHidUmockdev, ANodeThisUserMayNotOpenIsRefusedAsSuchAndItsStampFollowsItsMode)
{
    bed.addUnit("1-2", standardUnit, vendorNumbered, 0);
    // A plain file for the node: what is looked at here is only whether it opens.
    std::ofstream(bed.rootDir() + "/dev/hidraw0").flush();
    // The other user may look into the bed and reach umockdev's socket for
    // the node's calls.
    ASSERT_EQ(::chmod(bed.rootDir().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((bed.rootDir() + "/ioctl/_default").c_str(), 0777), 0);
    ASSERT_TRUE(backend.start());
    const auto listed = backend.enumerate(0x1234);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().node, "/dev/hidraw0");
    const std::string id = listed->front().osUniqueId;
    const auto first = listed->front().accessStamp;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(backend.enumerate(0x1234)->front().accessStamp, first) << "unchanged while the node is";

    // The node as Debian leaves it for a normal user: no access at all for them.
    ASSERT_EQ(::chmod("/dev/hidraw0", 0000), 0); // umockdev diverts it to the bed's node
    const auto closed = backend.find(id)->accessStamp;
    EXPECT_NE(closed, first);
    asAnotherUser([&] {
        hid::OpenFailure why = hid::OpenFailure::none;
        EXPECT_EQ(backend.open(id, &why), nullptr);
        EXPECT_EQ(why, hid::OpenFailure::accessDenied);
    });

    // What an access list for the user at the seat gives: a new stamp, and the node opens.
    ASSERT_EQ(::chmod("/dev/hidraw0", 0666), 0);
    EXPECT_NE(backend.find(id)->accessStamp, closed);
    asAnotherUser([&] {
        hid::OpenFailure why = hid::OpenFailure::accessDenied;
        EXPECT_NE(backend.open(id, &why), nullptr);
        EXPECT_EQ(why, hid::OpenFailure::none);
    });

    hid::OpenFailure why = hid::OpenFailure::none;
    EXPECT_EQ(backend.open("12345", &why), nullptr);
    EXPECT_EQ(why, hid::OpenFailure::gone);
}
