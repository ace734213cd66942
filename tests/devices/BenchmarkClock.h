// The clock of the timed runs: real time for waits, reply latency and the
// device objects' poll threads, while message-thread timers never fire, so
// the HID table's 250 ms refresh stays out of the figures and no message
// loop is needed.
#pragma once

#include "common/Clock.h"

#include <functional>
#include <memory>

class RealTimeWithoutMessageTimers final : public Clock
{
public:
    std::int64_t nowMs() const override { return systemClock().nowMs(); }
    std::int64_t wallMs() const override { return systemClock().wallMs(); }
    void sleepMs(int ms) override { systemClock().sleepMs(ms); }
    void waitMs(ClockWakeup& wake, std::uint64_t seen, int ms) override { systemClock().waitMs(wake, seen, ms); }
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override
    {
        return idle.makeTimer(std::move(callback));
    }
    std::unique_ptr<TimerImpl> makeThreadTimer(std::function<void()> callback) override
    {
        return systemClock().makeThreadTimer(std::move(callback));
    }

private:
    ManualClock idle;
};
