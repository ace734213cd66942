// The message loop pumped while a virtual HID backend hands over what its
// units queued, for tests whose devices talk through the backend.
#pragma once

#include "tests/support/MessagePump.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>

namespace testing_support {

// pumpUntil, flushing the backend before each look at condition.
template <typename Backend>
[[nodiscard]] bool pumpFlushingUntil(Backend& backend, const std::function<bool()>& condition,
                                     int timeoutMs = boundedWaitMs())
{
    return pumpUntil(
        [&] {
            backend.flush();
            return condition();
        },
        timeoutMs);
}

// Flushes the backend and dispatches for about ms milliseconds: a pause
// with nothing to wait for, where what it lets happen is looked at after.
template <typename Backend>
void pumpFlushingFor(Backend& backend, int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(std::max(ms, 0));
    do
    {
        backend.flush();
        pumpFor(2);
    } while (juce::Time::getMillisecondCounter() < end);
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
