// Runs the JUCE message loop of the calling (message) thread in a test.
#pragma once

#include <functional>

namespace testing_support {

// What a loaded machine may add to a wait for the program or a simulator
// (two busy cores, a sanitizer's slowdown): a wait ends at the time-out of
// the clock it waits on plus this, so that it catches a hang and never a
// slow machine.
constexpr int loadedMachineDelayMs = 60000;

// The real-time bound of a wait for what is due within clockTimeoutMs of the
// clock the program or simulator runs on (0: due at once).
constexpr int boundedWaitMs(int clockTimeoutMs = 0)
{
    return clockTimeoutMs + loadedMachineDelayMs;
}

// Dispatches messages until condition() holds or timeoutMs of real time pass;
// answers whether the condition held.
[[nodiscard]] bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = boundedWaitMs());

// Dispatches whatever is pending for about ms milliseconds.
void pumpFor(int ms);

// Dispatches until a marker posted now has run. JUCE delivers posted messages
// in order, so everything posted before the call (async updates, change
// broadcasts) has run too, however slow the machine. False when timeoutMs
// pass first.
[[nodiscard]] bool pumpPosted(int timeoutMs = boundedWaitMs());

} // namespace testing_support
