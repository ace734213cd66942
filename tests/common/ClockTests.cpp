/*
 * Checks the clocks and timers of common/Clock.h in two ways. With a ManualClock, time moves only
 * when a test moves it, so exact tick times and their order are compared. With the system clock,
 * the tests start real timers and pump the message loop until a condition holds, so they assert
 * bounds and order rather than exact times. What the timers cost is measured from outside, by
 * thread wake-ups, open descriptors and armed kernel timers.
 */
#include "common/Clock.h"
#include "tests/support/Descriptors.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Threads.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(ManualClock, TimersFireInTimeOrderAsTimeAdvances)
{
    ManualClock clock(1000);
    std::vector<std::pair<char, std::int64_t>> fired;
    // The callback records the clock's own time, which during an advance is the due time of that
    // tick and not the time the advance ends at.
    ClockTimer fast(clock, [&] { fired.emplace_back('f', clock.nowMs()); });
    ClockTimer slow(clock, [&] { fired.emplace_back('s', clock.nowMs()); });
    fast.start(250);
    slow.start(1000);
    // One advance delivers every tick due on the way: 1250, 1500, 1750 and 2000 for fast, then
    // 2000 for slow. Both are due at 2000, and the one made and started first goes first.
    clock.advance(1000);
    const std::vector<std::pair<char, std::int64_t>> expected {
        { 'f', 1250 }, { 'f', 1500 }, { 'f', 1750 }, { 'f', 2000 }, { 's', 2000 }
    };
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.nowMs(), 2000);
}

TEST(ManualClock, TimersStartedInPhaseTickOnTheMultiplesOfTheirInterval)
{
    // The first tick is the multiple of the interval nearest to now + interval, and a tie goes
    // down. 100 + 200 = 300 lies midway between 200 and 400 and gives 200; 101 + 200 = 301 gives
    // 400.
    struct Case
    {
        std::int64_t now, interval, first;
    };
    // The multiple nearest to one interval away, never under half of one.
    for (const auto& c : std::vector<Case> { { 0, 200, 200 },
                                             { 37, 200, 200 },
                                             { 100, 200, 200 },
                                             { 101, 200, 400 },
                                             { 1000, 250, 1250 },
                                             { 1124, 250, 1250 },
                                             { 1126, 250, 1500 },
                                             { -30, 200, 200 },
                                             { 5, 1, 6 } })
        EXPECT_EQ(firstTickInPhase(c.now, c.interval), c.first) << c.now << " + " << c.interval;

    // Started apart, they tick together from then on.
    ManualClock clock(1030);
    std::vector<std::pair<char, std::int64_t>> fired;
    ClockTimer a(clock, [&] { fired.emplace_back('a', clock.nowMs()); });
    ClockTimer b(clock, [&] { fired.emplace_back('b', clock.nowMs()); });
    // 1030 + 200 = 1230 is nearest to 1200, so the first tick is 170 ms away and the advance to
    // 1150 below fires nothing.
    a.startInPhase(200);
    clock.advance(120);
    b.startInPhase(200); // 1400 is nearer one interval on than 1200
    // Ends at 1650, before the next shared tick at 1800, so a has ticked three times and b twice.
    clock.advance(500);
    const std::vector<std::pair<char, std::int64_t>> expected {
        { 'a', 1200 }, { 'a', 1400 }, { 'b', 1400 }, { 'a', 1600 }, { 'b', 1600 }
    };
    EXPECT_EQ(fired, expected);
}

TEST(ManualClock, CallbacksMayStopRestartOrDestroyTimers)
{
    ManualClock clock;
    int a = 0, b = 0;
    // Declared before killer, whose callback captures it by reference, and filled only afterwards.
    std::unique_ptr<ClockTimer> victim;
    ClockTimer killer(clock, [&] {
        ++a;
        // Resets on each tick; from the second tick on the pointer is already null and this does
        // nothing.
        victim.reset();
    });
    victim = std::make_unique<ClockTimer>(clock, [&] { ++b; });
    killer.start(10);
    victim->start(10); // same due time, registered later: killer runs first
    // Both are due at 10. Killer's first tick destroys victim while it is still waiting for its
    // turn in the same advance, so the clock must not go on to call it.
    clock.advance(30);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);

    int c = 0;
    // Never started, so the stop() in the tick of self shows that stopping an idle timer from
    // inside a callback does no harm.
    ClockTimer oneShot(clock, [&] {});
    ClockTimer self(clock, [&] {
        ++c;
        oneShot.stop();
    });
    self.start(5);
    clock.advance(5);
    self.stop();
    // Would hold twenty more ticks of 5 ms had the stop not taken effect.
    clock.advance(100);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(self.isRunning());
}

TEST(ManualClock, SleepAdvancesTimeWithoutFiringAndWallTimeFollows)
{
    // The second argument is the wall time to begin from, apart from the running time: 0 and 5000
    // become 100 and 5100 after the sleep.
    ManualClock clock(0, 5000);
    int fired = 0;
    ClockTimer t(clock, [&] { ++fired; });
    t.start(10);
    clock.sleepMs(100);
    EXPECT_EQ(clock.nowMs(), 100);
    EXPECT_EQ(clock.wallMs(), 5100);
    EXPECT_EQ(fired, 0);
    clock.advance(0); // overdue timers catch up on the next advance
    // Overdue ticks are not merged into one: 100 ms at an interval of 10 owes ten, and all ten are
    // delivered.
    EXPECT_EQ(fired, 10);
    clock.setWallMs(42);
    EXPECT_EQ(clock.wallMs(), 42);
}

// What is left is a timer that keeps its own state and never runs again;
// reaching into the gone clock (on start, stop or destruction) shows under ASan.
TEST(ManualClock, TimerOutlivingItsClockIsHarmless)
{
    // Held by pointer so that the clock can be destroyed while the timer, a local, lives on.
    auto clock = std::make_unique<ManualClock>();
    int fired = 0;
    ClockTimer t(*clock, [&] { ++fired; });
    t.start(5);
    clock->advance(5);
    ASSERT_EQ(fired, 1);
    clock.reset();

    // The timer answers from its own state, so losing the clock does not make it look stopped.
    EXPECT_TRUE(t.isRunning());
    t.stop();
    EXPECT_FALSE(t.isRunning());
    t.start(5);
    EXPECT_TRUE(t.isRunning());

    ManualClock next; // a clock made later does not adopt the orphan
    next.advance(100);
    EXPECT_EQ(next.runningTimers(), 0u);
    EXPECT_EQ(fired, 1);
}

TEST(ManualClock, AWaitStepsOneMillisecondUnlessItsWakeupHasMoved)
{
    ManualClock clock(100);
    ClockWakeup wake;
    // Read before waiting: a notify that comes after this read changes the count, so the wait can
    // tell that news has come and does not miss it.
    const auto seen = wake.count();
    clock.waitMs(wake, seen, 500);
    EXPECT_EQ(clock.nowMs(), 101) << "one step, then the caller looks again";
    wake.notify();
    clock.waitMs(wake, seen, 500);
    EXPECT_EQ(clock.nowMs(), 101) << "news already: no step";
    // Passes the current count, so here it is the zero time limit alone that prevents a step.
    clock.waitMs(wake, wake.count(), 0);
    EXPECT_EQ(clock.nowMs(), 101) << "nothing left to wait";
}

TEST(SystemClock, AWaitEndsWhenItsWakeupMoves)
{
    ClockWakeup wake;
    // Taken before the thread starts, so it does not matter whether the notify lands before the
    // wait begins or during it; the count differs from seen either way.
    const auto seen = wake.count();
    std::thread notifier([&] { wake.notify(); });
    // Far longer than any run of the test: it returns because of the notice.
    systemClock().waitMs(wake, seen, 600'000);
    notifier.join();
    EXPECT_NE(wake.count(), seen);
    EXPECT_TRUE(wake.waitRealMs(seen, 600'000)) << "a count that has moved answers at once";
    // The result tells whether the count moved: with the current count and no time to wait, it is
    // false.
    EXPECT_FALSE(wake.waitRealMs(wake.count(), 0));
}

TEST(SystemClock, TimersRunOnTheMessageLoop)
{
    auto& clock = systemClock();
    const auto before = clock.nowMs();
    int fired = 0;
    ClockTimer t(clock, [&] { ++fired; });
    t.start(5);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return fired >= 2; }));
    t.stop();
    // Two ticks at 5 ms have passed by now, so at least one interval must show on the clock.
    EXPECT_GE(clock.nowMs() - before, 5);
    EXPECT_GT(clock.wallMs(), 1'600'000'000'000);
}

TEST(SystemClock, TimersTickOnTheMessageThreadWithoutWakingJucesTimerThread)
{
    // A negative result stands for a thread that does not exist, which the branch after the ticks
    // relies on.
    const long timerThreadBefore = testing_support::wakeupsOfThread("JUCE Timer");
    int fired = 0;
    bool onMessageThread = true;
    ClockTimer t(systemClock(), [&] {
        ++fired;
        // Once false it stays false, so a single tick on another thread fails the test.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    });
    t.start(10);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return fired >= 20; }, testing_support::boundedWaitMs(10000)));
    t.stop();
    EXPECT_TRUE(onMessageThread);
    // A juce::Timer's twenty ticks would have woken it some forty times.
    const long timerThreadAfter = testing_support::wakeupsOfThread("JUCE Timer");
    // The thread may already exist, for instance through an earlier test in the same process. Then
    // its count may barely move; otherwise it must still be absent.
    if (timerThreadBefore >= 0)
        EXPECT_LE(timerThreadAfter - timerThreadBefore, 2);
    else
        EXPECT_EQ(timerThreadAfter, -1) << "JUCE's timer thread was not even made";

    const int after = fired;
    testing_support::pumpFor(50);
    EXPECT_EQ(fired, after) << "stopped";
}

TEST(SystemClock, CallbacksMayStopRestartOrDestroyTimers)
{
    // Two that fall due together, each destroying the other: whichever
    // ticks first, the other never does, also when the loop had both ready.
    int ticks = 0;
    // Both pointers exist before either callback is made, as each callback captures both by
    // reference.
    std::unique_ptr<ClockTimer> one, other;
    one = std::make_unique<ClockTimer>(systemClock(), [&] {
        ++ticks;
        other.reset();
        // Stops itself after destroying the other, so no later tick can raise the count above one.
        one->stop();
    });
    other = std::make_unique<ClockTimer>(systemClock(), [&] {
        ++ticks;
        one.reset();
        other->stop();
    });
    one->start(20);
    other->start(20);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return ticks > 0; }, testing_support::boundedWaitMs(10000)));
    // Five more periods of 20 ms, time enough for a timer that wrongly survived to tick again.
    testing_support::pumpFor(100);
    EXPECT_EQ(ticks, 1);

    // Stopped from its own tick, then started again.
    int a = 0;
    std::unique_ptr<ClockTimer> timer;
    timer = std::make_unique<ClockTimer>(systemClock(), [&] {
        // Equality, not >=, lets the timer go on after its restart: a passes to 4 and 5 without
        // being stopped again.
        if (++a == 3)
            timer->stop();
    });
    timer->start(5);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return a == 3; }, testing_support::boundedWaitMs(10000)));
    testing_support::pumpFor(50);
    EXPECT_EQ(a, 3);
    EXPECT_FALSE(timer->isRunning());
    timer->start(5);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_TRUE(testing_support::pumpUntil([&] { return a >= 5; }, testing_support::boundedWaitMs(10000)))
        << "started again";
    timer.reset();
}

TEST(SystemClock, EveryTimerSharesOneKernelTimerArmedOnlyWhileOneRuns)
{
    // JUCE's loop polls each descriptor it holds at every wake-up.
    std::vector<std::unique_ptr<ClockTimer>> timers;
    // Sized once and never grown, as every callback writes to its own element through a reference.
    // It is destroyed before timers, so all of them are stopped before the test ends.
    std::vector<int> fired(300, 0);
    for (std::size_t i = 0; i < fired.size(); ++i)
        timers.push_back(std::make_unique<ClockTimer>(systemClock(), [&fired, i] { ++fired[i]; }));
    EXPECT_LE(testing_support::openDescriptors()["timerfd"], 1) << "three hundred timers, one descriptor";
    EXPECT_EQ(testing_support::armedTimerfds(), 0) << "none runs";

    // Periods of their own, also from another thread; the earliest is armed.
    for (std::size_t i = 0; i < 100; ++i)
        timers[i]->start(5 + int(i % 7));
    // Joined at once, so this start is complete before the armed and running timers are counted.
    std::thread([&] { timers[100]->start(3); }).join();
    EXPECT_EQ(testing_support::armedTimerfds(), 1);
    // The hundred started in the loop, with periods from 5 to 11 ms, and the one started from the
    // other thread.
    EXPECT_EQ(runningMessageThreadTimers(), 101u);
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] { return std::all_of(fired.begin(), fired.begin() + 101, [](int n) { return n >= 3; }); }, 10000));
    EXPECT_TRUE(std::all_of(fired.begin() + 101, fired.end(), [](int n) { return n == 0; })) << "never started";
    EXPECT_LE(testing_support::openDescriptors()["timerfd"], 1);

    // Also stops the 199 that were never started, which must be harmless.
    for (auto& t : timers)
        t->stop();
    EXPECT_EQ(testing_support::armedTimerfds(), 0) << "a stopped timer costs no wake-up";
    EXPECT_EQ(runningMessageThreadTimers(), 0u);
    const auto after = fired;
    testing_support::pumpFor(50);
    EXPECT_EQ(fired, after);
}

TEST(SystemClock, TimersOfOneIntervalStartedInPhaseWakeTheLoopOncePerPeriod)
{
    // Twenty polls started apart, as devices come: started as they came they
    // would wake the loop twenty times a period.
    std::vector<std::unique_ptr<ClockTimer>> timers;
    std::vector<int> fired(20, 0);
    // The counter runs on across tests, so only its growth from here on is compared.
    const auto wakeupsBefore = messageThreadTimerWakeups();
    for (std::size_t i = 0; i < fired.size(); ++i)
    {
        timers.push_back(std::make_unique<ClockTimer>(systemClock(), [&fired, i] { ++fired[i]; }));
        // Moves the first tick to a multiple of 40 ms. With 3 ms between starts, twenty starts
        // spread over about 60 ms, more than one period, yet share their ticks.
        timers.back()->startInPhase(40);
        testing_support::pumpFor(3);
    }
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] { return std::all_of(fired.begin(), fired.end(), [](int n) { return n >= 5; }); },
        testing_support::boundedWaitMs(10000)));
    for (auto& t : timers)
        t->stop();
    const auto wakeups = messageThreadTimerWakeups() - wakeupsBefore;
    // The highest tick count stands for the number of periods that passed, since timers started
    // later may have missed the first ones.
    const int periods = *std::max_element(fired.begin(), fired.end());
    EXPECT_LE(wakeups, std::uint64_t(periods)) << "one wake-up a period serves all twenty";
    // The lower bound: every timer ticked five times or more, so a counter that failed to move
    // would show here.
    EXPECT_GE(wakeups, 5u);
}

TEST(SystemClock, AThreadTimerStartedInPhaseTicksOnItsThread)
{
    // Atomic because the callback runs on the timer's own thread while this thread reads the
    // values.
    std::atomic<int> fired { 0 };
    std::atomic<bool> offMessageThread { true };
    PeriodicTimer t(systemClock(), [&] {
        offMessageThread = offMessageThread && !juce::MessageManager::existsAndIsCurrentThread();
        ++fired;
    });
    t.startInPhase(5);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return fired >= 3; }, testing_support::boundedWaitMs(10000)));
    t.stop();
    EXPECT_FALSE(t.isRunning());
    EXPECT_TRUE(offMessageThread);
}

TEST(SystemClock, AShortTimerBesideALongOneTicksAtItsOwnInterval)
{
    // The one kernel timer is armed for the earliest due: armed for the
    // latest, the short timer would tick only when the long one falls due.
    int shortTicks = 0, longTicks = 0;
    ClockTimer longOne(systemClock(), [&] { ++longTicks; });
    ClockTimer shortOne(systemClock(), [&] { ++shortTicks; });
    // Started first, so the kernel timer is set for the long wait and has to be moved forward when
    // the short one starts.
    longOne.start(testing_support::boundedWaitMs(10 * 60 * 1000));
    shortOne.start(5);
    EXPECT_TRUE(testing_support::pumpUntil([&] { return shortTicks >= 3; }, testing_support::boundedWaitMs(3 * 5)))
        << shortTicks << " ticks";
    EXPECT_EQ(longTicks, 0);
}

TEST(SystemClock, TimersTickInTheOrderTheyFallDue)
{
    std::vector<int> order;
    ClockTimer slow(systemClock(), [&] { order.push_back(40); });
    ClockTimer fast(systemClock(), [&] { order.push_back(15); });
    // The slower one is started first, so ticking in the order of starting would fail the test.
    slow.start(40);
    fast.start(15);
    // However late the loop comes round, the earlier due ticks first.
    EXPECT_TRUE(testing_support::pumpUntil([&] { return order.size() >= 2; }, testing_support::boundedWaitMs(10000)));
    slow.stop();
    fast.stop();
    // Only the first entry is checked below. The fast timer may tick again at 30 before the slow
    // one at 40, so the second entry can be either.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], 15);
}

} // namespace
