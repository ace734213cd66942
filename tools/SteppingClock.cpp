/*
 * Passes time and timers on to a ManualClock and runs the registered hooks after each step, once
 * the clock has already moved, so a hook sees the new time.
 */
#include "tools/SteppingClock.h"

#include <algorithm>

namespace sim {

SteppingClock::SteppingClock(std::int64_t startMs) : manual(startMs) {}

void SteppingClock::sleepMs(int ms)
{
    manual.sleepMs(ms);
    runHooks();
}

std::unique_ptr<Clock::TimerImpl> SteppingClock::makeTimer(std::function<void()> callback)
{
    return manual.makeTimer(std::move(callback));
}

void SteppingClock::advance(std::int64_t ms)
{
    manual.advance(ms);
    runHooks();
}

int SteppingClock::addStepHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    const int id = nextHookId++;
    hooks.emplace_back(id, std::make_shared<std::function<void()>>(std::move(hook)));
    return id;
}

void SteppingClock::removeStepHook(int id)
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    std::erase_if(hooks, [id](const auto& h) { return h.first == id; });
}

void SteppingClock::runHooks()
{
    // The hooks run from a copy with the mutex released, so a hook may add or remove hooks without
    // deadlock. The shared pointers keep a hook alive that is removed meanwhile; it still runs
    // this once.
    std::vector<std::shared_ptr<std::function<void()>>> current;
    {
        std::lock_guard<std::mutex> lock(hooksMutex);
        for (const auto& h : hooks)
            current.push_back(h.second);
    }
    for (const auto& h : current)
        (*h)();
}

} // namespace sim
