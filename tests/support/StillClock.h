// A clock that stands still unless moved, so that a wait on its deadline
// never gives up by itself, and counts its readings, which show such a wait
// under way.
#pragma once

#include "common/Clock.h"

#include <atomic>
#include <functional>
#include <memory>

namespace testing_support {

class StillClock final : public Clock
{
public:
    std::int64_t nowMs() const override
    {
        ++reads;
        return manual.nowMs();
    }
    std::int64_t wallMs() const override { return manual.wallMs(); }
    void sleepMs(int ms) override { manual.sleepMs(ms); }
    std::unique_ptr<TimerImpl> makeTimer(std::function<void()> callback) override
    {
        return manual.makeTimer(std::move(callback));
    }

    ManualClock manual;
    mutable std::atomic<int> reads { 0 };
};

} // namespace testing_support
