// A unit of the virtual HID backend with a device open on its current plug,
// on a manual clock: what the unit sends is gathered from the backend's
// reader thread until the test takes it.
#pragma once

#include "common/Clock.h"
#include "tools/VirtualHidBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace testing_support {

class UnitDeviceBench : public ::testing::Test
{
protected:
    using Bytes = std::vector<std::uint8_t>;

    UnitDeviceBench() { EXPECT_TRUE(backend.start()); }

    // A fresh device on the plug of handle.
    void reopen()
    {
        device.reset();
        device = backend.open(backend.description(handle)->osUniqueId);
        ASSERT_NE(device, nullptr);
        device->setInputCallback([this](std::uint8_t id, const std::uint8_t* data, std::size_t length) {
            std::lock_guard<std::mutex> lock(mutex);
            inbox.emplace_back(data, data + length);
            ids.push_back(id);
        });
    }
    // The input reports since the last take, once the backend handed them over.
    std::vector<Bytes> take()
    {
        backend.flush();
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(inbox, {});
    }
    // take(), each report cut to its first keep bytes.
    std::vector<Bytes> takeHeads(std::size_t keep)
    {
        std::vector<Bytes> out;
        for (auto& r : take())
            out.push_back(Bytes(r.begin(), r.begin() + std::ptrdiff_t(std::min(keep, r.size()))));
        return out;
    }
    // Lets what the unit does in that time (a restart) run its course.
    void passMs(int ms)
    {
        clock.advance(ms);
        backend.flush();
    }

    ManualClock clock;
    hidsim::VirtualHidBackend backend { clock };
    hidsim::UnitHandle handle;
    std::mutex mutex;
    std::vector<Bytes> inbox;
    std::vector<std::uint8_t> ids; // the report id of every input report, in order
    // After what its callback fills from the reader thread, so it goes first.
    std::unique_ptr<hid::Device> device;
};

} // namespace testing_support
