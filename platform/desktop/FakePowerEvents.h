// PowerEvents driven by the test: sleep() and wake() may be called from any
// thread and reach the handler on the message thread, as the real notices do.
#pragma once

#include "common/ThreadChecks.h"
#include "platform/desktop/PowerEvents.h"

#include <atomic>

class FakePowerEvents final : public PowerEvents
{
public:
    ~FakePowerEvents() override { stop(); }

    bool start(Handler handler) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        stop();
        ++starts;
        if (!registrationWorks)
            return false;
        setHandler(std::move(handler));
        running = true;
        return true;
    }

    void stop() override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        if (running.exchange(false))
            ++stops;
        setHandler({});
    }

    void sleep() { deliver(Change::suspending); }
    void wake() { deliver(Change::resumed); }

    // false: start fails as it does without a system bus.
    std::atomic<bool> registrationWorks {true};
    std::atomic<bool> running {false};
    std::atomic<int> starts {0};
    std::atomic<int> stops {0};
};
