// The parts of the Linux HID backend that need no device: ids, locations,
// the callback slot, and the backend on a machine without hidraw devices.
#include "platform/hid/HidCallbackSlot.h"
#include "platform/hid/LinuxHidBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// Whether thread tid of this process sleeps in the kernel (state S), as a
// thread blocked on a lock does.
bool threadSleeps(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto nameEnd = text.rfind(')'); // the name may hold spaces and brackets
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] == 'S';
}

} // namespace

TEST(LinuxHidIds, UniqueIdPacksBusDeviceNumberAndInterface)
{
    EXPECT_EQ(hid::makeOsUniqueId(1, 7, 2), std::to_string((1 << 24) | (7 << 8) | 2));
    // A replug on the same port gets the next device number, so another id.
    EXPECT_NE(hid::makeOsUniqueId(1, 7, 0), hid::makeOsUniqueId(1, 8, 0));
    EXPECT_NE(hid::makeOsUniqueId(1, 7, 0), hid::makeOsUniqueId(1, 7, 1));
    EXPECT_NE(hid::makeOsUniqueId(1, 7, 0), hid::makeOsUniqueId(2, 7, 0));
    // Written "%d" of the 32 bits: a high bus number reads negative.
    EXPECT_EQ(hid::makeOsUniqueId(200, 1, 0), std::to_string(std::int32_t(0xC8000100u)));
}

TEST(LinuxHidIds, LocationIdHasTheBusThenOneNibblePerPort)
{
    struct Case
    {
        unsigned bus;
        const char* ports;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {1, "2.3", 0x01230000},
        {3, "1", 0x03100000},
        {2, "1.2.3.4.5.6.7", 0x02123456}, // deeper than six ports does not fit
        {1, "", 0x01000000},
        {1, "0", 0x01000000}, // a root hub
        {4, "15.16", 0x04F00000}, // ports above 15 keep their low nibble
        {0x1FF, "1", 0xFF100000},
        {1, "2.x", 0x01200000}, // a non-number reads 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(hid::makeLocationId(c.bus, c.ports), c.expected) << c.bus << " " << c.ports;
}

TEST(HidCallbackSlot, ReplacingWaitsForTheRunningCallback)
{
    hid::CallbackSlot slot;
    std::mutex m;
    std::condition_variable cv;
    bool inside = false;
    bool release = false;
    std::atomic<bool> oldRunning{false};
    slot.set([&](std::uint8_t, const std::uint8_t*, std::size_t) {
        oldRunning = true;
        std::unique_lock<std::mutex> lock(m);
        inside = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        oldRunning = false;
    });
    std::thread reader([&] { slot.deliver(1, nullptr, 0); });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return inside; });
    }
    std::atomic<bool> replaced{false};
    std::atomic<pid_t> replacerId{0};
    std::thread replacer([&] {
        replacerId = gettid();
        slot.set(nullptr);
        replaced = true;
        EXPECT_FALSE(oldRunning.load());
    });
    // The replacer must be held up while the old callback runs: once it sleeps
    // in set() it waits; a replacer that does not wait gets through instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!replaced && !(replacerId != 0 && threadSleeps(replacerId)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_FALSE(replaced.load());
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
        cv.notify_all();
    }
    replacer.join();
    reader.join();
    EXPECT_TRUE(replaced.load());
    EXPECT_FALSE(slot.deliver(1, nullptr, 0));
}

TEST(HidCallbackSlot, ACallbackMayReplaceOrCloseItsOwnSlot)
{
    hid::CallbackSlot slot;
    int first = 0;
    int second = 0;
    slot.set([&](std::uint8_t, const std::uint8_t*, std::size_t) {
        ++first;
        slot.set([&](std::uint8_t, const std::uint8_t*, std::size_t) {
            ++second;
            slot.close();
        });
    });
    EXPECT_TRUE(slot.deliver(0, nullptr, 0));
    EXPECT_TRUE(slot.deliver(0, nullptr, 0));
    EXPECT_FALSE(slot.deliver(0, nullptr, 0));
    slot.set([&](std::uint8_t, const std::uint8_t*, std::size_t) { ++first; }); // closed: ignored
    EXPECT_FALSE(slot.deliver(0, nullptr, 0));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// This machine has no hidraw device at all: the backend starts and lists nothing.
TEST(LinuxHidBackend, WithoutDevicesListsAnEmptySet)
{
    hid::LinuxHidBackend backend;
    ASSERT_TRUE(backend.start());
    const auto devices = backend.enumerate(0x1234);
    ASSERT_TRUE(devices.has_value());
    for (const auto& d : *devices)
        EXPECT_EQ(d.vendorId, 0x1234); // if a machine does have some, only that vendor's
    EXPECT_FALSE(backend.find("-1").has_value());
    EXPECT_EQ(backend.open("-1"), nullptr);
    backend.stop();
    backend.stop();
    EXPECT_TRUE(backend.start());
}
