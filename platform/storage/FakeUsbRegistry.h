// In-process USB device list for tests.
#pragma once

#include "platform/storage/UsbRegistry.h"

#include <mutex>

namespace usb {

// Serves a device list that a test sets, plugs and unplugs, and counts how often it was listed.
// One mutex guards both list and count, and list() returns a copy, so later changes do not touch
// an answer already given.
class FakeRegistry final : public Registry
{
public:
    std::vector<DeviceInfo> list() override
    {
        std::lock_guard lock(mutex);
        ++listCalls;
        return devices;
    }

    void set(std::vector<DeviceInfo> d)
    {
        std::lock_guard lock(mutex);
        devices = std::move(d);
    }
    void plug(DeviceInfo d)
    {
        std::lock_guard lock(mutex);
        // Equal devices may stand side by side; each then needs its own unplug().
        devices.push_back(std::move(d));
    }
    // Removes the first device equal to d; false when none is.
    bool unplug(const DeviceInfo& d)
    {
        std::lock_guard lock(mutex);
        for (auto it = devices.begin(); it != devices.end(); ++it)
            if (*it == d)
            {
                devices.erase(it);
                return true;
            }
        return false;
    }
    int calls() const
    {
        std::lock_guard lock(mutex);
        return listCalls;
    }

private:
    mutable std::mutex mutex;
    std::vector<DeviceInfo> devices;
    int listCalls = 0;
};

} // namespace usb
