// How long the message thread went without turning while a test ran. A
// thread of the watchdog's own posts a tick to the message thread each
// millisecond, once the previous tick has run; every tick that runs notes
// the time of the measuring clock (monotonic). The longest gap between two
// ticks, or from the last tick to the moment asked, is the longest stall.
//
// The test keeps the message loop running meanwhile (pumpUntil and the
// like): time it spends outside the loop counts as a stall as well.
#pragma once

#include "common/Clock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace testing_support {

class StallWatchdog
{
public:
    // Message thread. Ticks are paced in real time whatever the measuring clock.
    explicit StallWatchdog(Clock& measuring = systemClock()) : state(std::make_shared<State>(measuring))
    {
        state->lastTickMs = measuring.nowMs();
        pacer = std::thread([s = state] {
            for (;;)
            {
                systemClock().sleepMs(1);
                std::lock_guard<std::mutex> lock(s->mutex);
                if (s->stopping)
                    return;
                if (s->tickPending)
                    continue;
                s->tickPending = juce::MessageManager::callAsync([s] { s->tick(); });
            }
        });
    }

    ~StallWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->stopping = true;
        }
        pacer.join();
    }

    StallWatchdog(const StallWatchdog&) = delete;
    StallWatchdog& operator=(const StallWatchdog&) = delete;

    // The longest stall since construction or the last restart, in ms.
    std::int64_t longestStallMs() const
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        return std::max(state->longestMs, state->clock.nowMs() - state->lastTickMs);
    }

    // Ticks that have run: how often the loop turned.
    std::uint64_t ticks() const
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->tickCount;
    }

    // Forgets what was measured; the next gap counts from now.
    void restart()
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->longestMs = 0;
        state->lastTickMs = state->clock.nowMs();
    }

private:
    // Shared with the ticks in flight, which may run after the watchdog has gone.
    struct State
    {
        explicit State(Clock& c) : clock(c) {}

        void tick()
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping)
                return; // the measuring clock may have gone with the watchdog
            const std::int64_t now = clock.nowMs();
            longestMs = std::max(longestMs, now - lastTickMs);
            lastTickMs = now;
            tickPending = false;
            ++tickCount;
        }

        Clock& clock;
        std::mutex mutex;
        std::int64_t lastTickMs = 0;
        std::int64_t longestMs = 0;
        std::uint64_t tickCount = 0;
        bool tickPending = false;
        bool stopping = false;
    };

    std::shared_ptr<State> state;
    std::thread pacer;
};

} // namespace testing_support
