/*
 * Multiplies the system clock's elapsed time by speed for readings, and divides requested spans by
 * speed before handing them to the system clock's sleeps, waits and timers.
 */
#include "tools/ScaledClock.h"

#include <algorithm>

namespace sim {

namespace {

// A timer of the system clock started at the scaled interval.
class ScaledTimer final : public Clock::TimerImpl
{
public:
    ScaledTimer(std::unique_ptr<Clock::TimerImpl> inner, const ScaledClock& clock)
        : timer(std::move(inner)), scale(clock)
    {
    }
    void start(int intervalMs) override { timer->start(scale.realMs(std::max(1, intervalMs))); }
    void stop() override { timer->stop(); }
    bool isRunning() const override { return timer->isRunning(); }

private:
    std::unique_ptr<Clock::TimerImpl> timer;
    // Held by reference, so the clock must outlive its timers.
    const ScaledClock& scale;
};

} // namespace

// At least 1, because realMs divides by speed and a lower value would stop or reverse time.
ScaledClock::ScaledClock(int s) : speed(std::max(1, s)), originMs(systemClock().nowMs()) {}

std::int64_t ScaledClock::nowMs() const
{
    return (systemClock().nowMs() - originMs) * speed;
}

std::int64_t ScaledClock::wallMs() const
{
    // Adds only the gain over real time: at speed 10, after 2000 real ms, nowMs is 20000 and this
    // runs 18000 ahead.
    return systemClock().wallMs() + (nowMs() - (systemClock().nowMs() - originMs));
}

int ScaledClock::realMs(int ms) const
{
    if (ms <= 0)
        return 0;
    // At speed 100, 250 gives 2 and 30 gives 1 rather than 0.
    return std::max(1, ms / speed);
}

void ScaledClock::sleepMs(int ms)
{
    systemClock().sleepMs(realMs(ms));
}

void ScaledClock::waitMs(ClockWakeup& wake, std::uint64_t seen, int ms)
{
    wake.waitRealMs(seen, realMs(ms));
}

std::unique_ptr<Clock::TimerImpl> ScaledClock::makeTimer(std::function<void()> callback)
{
    return std::make_unique<ScaledTimer>(systemClock().makeTimer(std::move(callback)), *this);
}

std::unique_ptr<Clock::TimerImpl> ScaledClock::makeThreadTimer(std::function<void()> callback)
{
    return std::make_unique<ScaledTimer>(systemClock().makeThreadTimer(std::move(callback)), *this);
}

} // namespace sim
