// The message loop pumped while a virtual HID backend hands over what its
// units queued, for tests whose devices talk through the backend.
#pragma once

#include "tests/support/MessagePump.h"

#include <functional>

namespace testing_support {

// pumpUntil, flushing the backend before each look at condition.
template <typename Backend>
bool pumpFlushingUntil(Backend& backend, const std::function<bool()>& condition, int timeoutMs = boundedWaitMs())
{
    return pumpUntil(
        [&] {
            backend.flush();
            return condition();
        },
        timeoutMs);
}

// rounds times: flush the backend, then dispatch for about ms milliseconds.
template <typename Backend>
void pumpFlushing(Backend& backend, int rounds, int ms)
{
    for (int i = 0; i < rounds; ++i)
    {
        backend.flush();
        pumpFor(ms);
    }
}

} // namespace testing_support
