// Real time, run faster: a clock whose milliseconds pass speed times faster
// than the system's, for tests whose threads must really race while the
// program's time-outs and timers (seconds long) pass in a fraction of that.
// Sleeps, waits and timers (message-thread ones on JUCE's timers, thread
// ones on threads of their own) all follow the same scale.
#pragma once

#include "common/Clock.h"

namespace sim {

class ScaledClock final : public Clock
{
public:
    explicit ScaledClock(int speed);

    std::int64_t nowMs() const override;
    std::int64_t wallMs() const override;
    void sleepMs(int ms) override;
    void waitMs(ClockWakeup& wake, std::uint64_t seen, int ms) override;
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override;
    std::unique_ptr<TimerImpl> makeThreadTimer(std::function<void()> callback) override;

    // ms of this clock as real milliseconds, at least 1 for any positive span.
    int realMs(int ms) const;

private:
    const int speed;
    const std::int64_t originMs; // the system clock when made: this clock's 0
};

} // namespace sim
