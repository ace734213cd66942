// Runs the JUCE message loop of the calling (message) thread in a test.
#pragma once

#include <functional>

namespace testing_support {

// Dispatches messages until condition() holds or timeoutMs of real time pass;
// answers whether the condition held.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Dispatches whatever is pending for about ms milliseconds.
void pumpFor(int ms);

// Dispatches until a marker posted now has run. JUCE delivers posted messages
// in order, so everything posted before the call (async updates, change
// broadcasts) has run too, however slow the machine. False when timeoutMs
// pass first.
bool pumpPosted(int timeoutMs = 5000);

} // namespace testing_support
