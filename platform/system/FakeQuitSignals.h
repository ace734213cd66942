// QuitSignals that a test sends itself: send() calls the handler at once.
#pragma once

#include "common/ThreadChecks.h"
#include "platform/system/QuitSignals.h"

#include <utility>

class FakeQuitSignals final : public QuitSignals
{
public:
    bool start(std::function<void()> h) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        ++starts;
        handler = std::move(h);
        return true;
    }

    // Message thread, as the real signals arrive.
    void send()
    {
        if (handler)
            handler();
    }

    int starts = 0;
    std::function<void()> handler;
};
