// A ManualClock for tests whose every step (sleepMs, advance) is followed by
// hooks, typically the simulators' flush(): code that waits by polling and
// sleeping on this clock then sees simulated replies fall due exactly at the
// simulated time, with no real waiting and no race with the simulator threads.
#pragma once

#include "common/Clock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class SteppingClock final : public Clock
{
public:
    explicit SteppingClock(std::int64_t startMs = 0);

    std::int64_t nowMs() const override { return manual.nowMs(); }
    std::int64_t wallMs() const override { return manual.wallMs(); }
    // Advances without running timers (as ManualClock does), then runs the hooks.
    void sleepMs(int ms) override;
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override;

    // Runs the timers that fall due (ManualClock::advance), then the hooks.
    void advance(std::int64_t ms);
    ManualClock& manualClock() { return manual; }

    // Hooks run on the thread that steps the clock. The id removes it again.
    int addStepHook(std::function<void()> hook);
    void removeStepHook(int id);

private:
    void runHooks();

    ManualClock manual;
    std::mutex hooksMutex;
    int nextHookId = 1;
    std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> hooks;
};

} // namespace sim
