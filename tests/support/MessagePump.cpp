/*
 * Waits by running the message loop in 2 ms slices between looks at a condition; waiting for
 * posted messages is that same wait on a marker's flag.
 */
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace testing_support {

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        // The condition may have come true since the loop's test, so it decides once more.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        mm->runDispatchLoopUntil(2);
    }
    return true;
}

void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

bool pumpPosted(int timeoutMs)
{
    // Shared, so a marker that runs after a timed-out wait finds its flag.
    auto ran = std::make_shared<bool>(false);
    // An unposted marker would never run, so this fails without waiting.
    if (!juce::MessageManager::callAsync([ran] { *ran = true; }))
        return false;
    return pumpUntil([&] { return *ran; }, timeoutMs);
}

} // namespace testing_support
