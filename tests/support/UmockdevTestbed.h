// umockdev's test bed for tests that run under its preload library, which
// shows the bed in place of /sys (and /dev).
#pragma once

#include <umockdev.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using UdevPairs = std::vector<std::pair<std::string, std::string>>;

class UmockdevTestbed
{
public:
    UmockdevTestbed() : bed(umockdev_testbed_new()) {}
    ~UmockdevTestbed() { g_object_unref(bed); }
    UmockdevTestbed(const UmockdevTestbed&) = delete;
    UmockdevTestbed& operator=(const UmockdevTestbed&) = delete;

    UMockdevTestbed* get() const { return bed; }

    // Adds a device under parent (a /sys path, or empty for none) and answers
    // its /sys path, empty when umockdev refused it.
    std::string add(const char* subsystem, const std::string& name, const std::string& parent, const UdevPairs& attributes,
                    const UdevPairs& properties)
    {
        auto a = strings(attributes);
        auto p = strings(properties);
        gchar* path = umockdev_testbed_add_devicev(bed, subsystem, name.c_str(), parent.empty() ? nullptr : parent.c_str(),
                                                   a.data(), p.data());
        std::string result = path != nullptr ? path : "";
        g_free(path);
        return result;
    }

    struct Partition
    {
        std::string name, size, number, dev;
    };

    // A USB unit at usb1/<port> with one mass-storage interface, its disk and
    // the disk's partitions; answers the disk's /sys path.
    std::string addStorageUnit(const std::string& port, const UdevPairs& unitAttributes, const std::string& disk,
                               const std::string& diskSize, const std::string& diskDev, const std::vector<Partition>& partitions)
    {
        const auto unit = add("usb", "usb1/" + port, "", unitAttributes, {{"DEVTYPE", "usb_device"}});
        const auto storage = add("usb", port + ":1.0", unit, {{"bInterfaceClass", "08"}}, {{"DEVTYPE", "usb_interface"}});
        const auto diskPath = add("block", disk, storage, {{"size", diskSize}, {"dev", diskDev}}, {{"DEVTYPE", "disk"}});
        for (const auto& p : partitions)
            add("block", p.name, diskPath, {{"size", p.size}, {"partition", p.number}, {"dev", p.dev}}, {{"DEVTYPE", "partition"}});
        return diskPath;
    }

private:
    // The NULL-terminated name, value, name, value ... list umockdev takes.
    static std::vector<gchar*> strings(const UdevPairs& pairs)
    {
        std::vector<gchar*> v;
        for (const auto& [name, value] : pairs)
        {
            v.push_back(const_cast<gchar*>(name.c_str()));
            v.push_back(const_cast<gchar*>(value.c_str()));
        }
        v.push_back(nullptr);
        return v;
    }

    UMockdevTestbed* bed;
};

} // namespace testing_support
