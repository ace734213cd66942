// The stall watchdog on a manual measuring clock: time that passes while the
// message loop turns is no stall; time that passes while it does not is.
#include "tests/support/StallWatchdog.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace {

using testing_support::StallWatchdog;

// Until n more ticks have run.
[[nodiscard]] bool turns(StallWatchdog& watchdog, std::uint64_t n)
{
    const auto from = watchdog.ticks();
    return testing_support::pumpUntil([&] { return watchdog.ticks() >= from + n; });
}

} // namespace

TEST(StallWatchdog, TimeThatPassesWhileTheLoopDoesNotTurnIsTheLongestStall)
{
    ManualClock clock;
    StallWatchdog watchdog(clock);
    ASSERT_TRUE(turns(watchdog, 3));
    EXPECT_EQ(watchdog.longestStallMs(), 0);

    // Moved in small steps while the loop turns: each gap is one step.
    for (int i = 0; i < 5; ++i)
    {
        clock.advance(40);
        ASSERT_TRUE(turns(watchdog, 2));
    }
    EXPECT_EQ(watchdog.longestStallMs(), 40);

    // Held for 700 ms: that gap is the stall, seen before and after the loop turns again.
    clock.advance(700);
    EXPECT_EQ(watchdog.longestStallMs(), 700) << "the gap still running counts";
    ASSERT_TRUE(turns(watchdog, 2));
    clock.advance(10);
    EXPECT_EQ(watchdog.longestStallMs(), 700);

    watchdog.restart();
    EXPECT_EQ(watchdog.longestStallMs(), 0);
    ASSERT_TRUE(turns(watchdog, 2));
    clock.advance(25);
    ASSERT_TRUE(turns(watchdog, 2));
    EXPECT_EQ(watchdog.longestStallMs(), 25);
}

TEST(StallWatchdog, TicksPostedBeforeItWentDoNothing)
{
    auto clock = std::make_unique<ManualClock>();
    auto watchdog = std::make_unique<StallWatchdog>(*clock);
    ASSERT_TRUE(turns(*watchdog, 1));
    // Gone with a tick likely in the queue; the clock goes too.
    watchdog.reset();
    clock.reset();
    EXPECT_TRUE(testing_support::pumpPosted());
}
