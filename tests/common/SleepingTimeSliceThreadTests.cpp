#include "common/SleepingTimeSliceThread.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// Called until it has been called calls times, then leaves the thread.
class CountingClient final : public juce::TimeSliceClient
{
public:
    explicit CountingClient(int calls) : wanted(calls) {}

    int useTimeSlice() override
    {
        if (++called < wanted)
            return 0;
        done.signal();
        return -1;
    }

    const int wanted;
    std::atomic<int> called { 0 };
    juce::WaitableEvent done;
};

// Whether the thread has nothing listed, looked at for up to ten seconds:
// the sleeping client takes itself off as it goes to sleep.
bool listsNothing(juce::TimeSliceThread& thread)
{
    for (int i = 0; i < 1000 && thread.getNumClients() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return thread.getNumClients() == 0;
}

TEST(SleepingTimeSliceThread, AnIdleThreadDoesNotWakeWhereJucesOwnLooksAgain)
{
    const struct
    {
        const char* name;
        bool sleeping;
    } cases[] = { { "PlainSliceIdle", false }, { "SleepySliceIdle", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<juce::TimeSliceThread> thread = c.sleeping ? std::make_unique<SleepingTimeSliceThread>(c.name)
                                                                   : std::make_unique<juce::TimeSliceThread>(c.name);
        thread->startThread();
        ASSERT_TRUE(listsNothing(*thread));
        // Settled: the sleeping thread has gone to sleep, the plain one waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long before = testing_support::wakeupsOfThread(c.name);
        ASSERT_GE(before, 0);
        // Three of JUCE's 500 ms looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        const long woken = testing_support::wakeupsOfThread(c.name) - before;
        if (c.sleeping)
            EXPECT_EQ(woken, 0);
        else
            EXPECT_GE(woken, 1) << "the control: JUCE's own thread looks again";
    }
}

TEST(SleepingTimeSliceThread, AClientAddedWhileItSleepsIsServedAndLeavesItEmpty)
{
    SleepingTimeSliceThread thread("SleepyServe");
    thread.startThread();
    ASSERT_TRUE(listsNothing(thread));
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        CountingClient client(5);
        thread.addTimeSliceClient(&client);
        ASSERT_TRUE(client.done.wait(testing_support::boundedWaitMs(10000))) << "woken by the add";
        EXPECT_EQ(client.called.load(), 5);
        EXPECT_TRUE(listsNothing(thread)) << "asleep again, nothing listed";
    }
}

TEST(SleepingTimeSliceThread, ClientsAddedTogetherAreAllServed)
{
    SleepingTimeSliceThread thread("SleepyMany");
    thread.startThread();
    ASSERT_TRUE(listsNothing(thread));
    CountingClient a(3), b(7), later(2);
    thread.addTimeSliceClient(&a);
    thread.addTimeSliceClient(&b);
    thread.addTimeSliceClient(&later, 200);
    ASSERT_TRUE(a.done.wait(testing_support::boundedWaitMs(10000)));
    ASSERT_TRUE(b.done.wait(testing_support::boundedWaitMs(10000)));
    ASSERT_TRUE(later.done.wait(testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(a.called.load() + b.called.load() + later.called.load(), 12);
    EXPECT_TRUE(listsNothing(thread));
}

TEST(SleepingTimeSliceThread, StoppingWakesTheSleepingThread)
{
    auto thread = std::make_unique<SleepingTimeSliceThread>("SleepyStop");
    thread->startThread();
    ASSERT_TRUE(listsNothing(*thread));
    // Without the stop's notify the wait would never end; with JUCE's own
    // time-out the thread would be killed after 2 s, which this asks not to.
    EXPECT_TRUE(thread->stopThread(10000));
    EXPECT_FALSE(thread->isThreadRunning());
    thread.reset();
}

TEST(SleepingTimeSliceThread, ItsOwnStopEndsAThreadAsleepBusyOrNeverStarted)
{
    // Asleep, and while a client works on a slice that ends once asked.
    auto asleep = std::make_unique<SleepingTimeSliceThread>("SleepyOwnStop");
    asleep->startThread();
    ASSERT_TRUE(listsNothing(*asleep));
    asleep->stop(10000);
    EXPECT_FALSE(asleep->isThreadRunning());

    struct Busy final : juce::TimeSliceClient
    {
        juce::WaitableEvent started;
        int useTimeSlice() override
        {
            started.signal();
            while (!juce::Thread::currentThreadShouldExit())
                std::this_thread::yield();
            return -1;
        }
    } busy;
    auto working = std::make_unique<SleepingTimeSliceThread>("BusyOwnStop");
    working->addTimeSliceClient(&busy);
    working->startThread();
    ASSERT_TRUE(busy.started.wait(10000));
    working->stop();
    EXPECT_FALSE(working->isThreadRunning());
    working->removeTimeSliceClient(&busy);

    SleepingTimeSliceThread never("NeverStarted");
    never.stop();
    EXPECT_FALSE(never.isThreadRunning());
    asleep.reset();
    working.reset();
}

} // namespace
