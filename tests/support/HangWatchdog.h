// For a test whose fault would hang it (a destructor waiting for a hold that
// nobody lets go, a connect waiting for a clock that stands still): unless
// disarmed within the bound, the watchdog's thread runs the rescue, which
// lets the hold go, and the test fails on fired() instead of hanging. The
// bound is a loaded machine's, so a slow run never fires it.
#pragma once

#include "tests/support/MessagePump.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace testing_support {

class HangWatchdog
{
public:
    explicit HangWatchdog(std::function<void()> rescue, int timeoutMs = boundedWaitMs())
        : thread([this, rescue = std::move(rescue), timeoutMs] {
              {
                  std::unique_lock<std::mutex> lock(mutex);
                  if (changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return disarmed; }))
                      return;
              }
              hasFired = true;
              rescue();
          })
    {
    }

    ~HangWatchdog() { disarm(); }

    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // Stops the watchdog; a rescue under way has ended when this returns.
    void disarm()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            disarmed = true;
        }
        changed.notify_all();
        std::lock_guard<std::mutex> lock(joining);
        if (thread.joinable())
            thread.join();
    }

    // Whether the bound ran out and the rescue was needed.
    bool fired() const { return hasFired.load(); }

private:
    std::mutex mutex;
    std::mutex joining; // disarm may come from the destructor and a callback
    std::condition_variable changed;
    bool disarmed = false;
    std::atomic<bool> hasFired { false };
    std::thread thread; // last: it starts once the rest is made
};

} // namespace testing_support
