/*
 * Drives a fake source of power notices from worker threads, then pumps JUCE's message loop and
 * looks at what the handler recorded. Notices are posted, so a test can check or stop between the
 * posting and the pumping. The Linux class is tried here only without a bus, where its start has
 * to fail.
 */
#include "platform/desktop/FakePowerEvents.h"
#include "platform/desktop/LinuxPowerEvents.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>
#include <unistd.h>

using testing_support::pumpUntil;

namespace {

struct Recorder
{
    std::vector<PowerEvents::Change> changes;
    // Starts true and is and-ed on each call, so one call on a wrong thread leaves it false for
    // good.
    bool allOnMessageThread = true;

    PowerEvents::Handler handler()
    {
        // The handler holds a pointer to this Recorder, which must stay in place as long as it can
        // be called.
        return [this](PowerEvents::Change c) {
            allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            changes.push_back(c);
        };
    }
};

TEST(FakePowerEvents, DeliversNoticesFromAnyThreadOnTheMessageThreadInOrder)
{
    FakePowerEvents power;
    Recorder seen;
    ASSERT_TRUE(power.start(seen.handler()));

    std::thread([&] {
        power.sleep();
        power.wake();
    }).join();
    EXPECT_TRUE(seen.changes.empty()); // posted, not called
    ASSERT_TRUE(pumpUntil([&] { return seen.changes.size() == 2; }));
    EXPECT_EQ(seen.changes, (std::vector {PowerEvents::Change::suspending, PowerEvents::Change::resumed}));
    EXPECT_TRUE(seen.allOnMessageThread);
}

TEST(FakePowerEvents, NoticesPostedBeforeStopAreDropped)
{
    FakePowerEvents power;
    Recorder seen;
    ASSERT_TRUE(power.start(seen.handler()));
    std::thread([&] { power.sleep(); }).join();
    power.stop();
    power.stop(); // twice is harmless

    // A marker posted after the notice runs after it would have.
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_TRUE(seen.changes.empty());
    // The second stop is not counted: two calls, one stop.
    EXPECT_EQ(power.stops.load(), 1);
}

TEST(FakePowerEvents, AFailedRegistrationNeverCallsTheHandler)
{
    FakePowerEvents power;
    power.registrationWorks = false;
    Recorder seen;
    EXPECT_FALSE(power.start(seen.handler()));
    power.sleep();
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_TRUE(seen.changes.empty());
}

TEST(LinuxPowerEvents, WithoutABusRegistrationFailsQuietly)
{
    LinuxPowerEvents missing("unix:path=/nonexistent/orvane/bus");
    Recorder seen;
    EXPECT_FALSE(missing.start(seen.handler()));
    missing.stop();
    missing.stop();

    // This machine (a container) has no system bus either.
    if (std::getenv("DBUS_SYSTEM_BUS_ADDRESS") == nullptr && ::access("/run/dbus/system_bus_socket", F_OK) != 0)
    {
        // Built without an address, it looks for the system bus; the condition above skips this
        // where one might answer.
        LinuxPowerEvents system;
        EXPECT_FALSE(system.start(seen.handler()));
    }
}

} // namespace
