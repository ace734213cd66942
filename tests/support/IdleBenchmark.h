// The message thread's idle wake-ups per second with one component on the
// display and nothing changing, for the page benchmarks.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/Threads.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>

namespace testing_support {

// c shown at bounds for 3 s once mapped and first painted. clockTimers, when
// given, counts the session clock's timers left running: they would wake
// the program's message thread on the system clock. whenShown, when given,
// runs once c is on the display (to open a window over it), before the wait.
inline void idleWith(benchmark::State& state, juce::Component& c, juce::Rectangle<int> bounds,
                     const std::function<std::size_t()>& clockTimers = {}, const std::function<void()>& whenShown = {})
{
    c.setBounds(bounds);
    c.addToDesktop(0);
    c.setVisible(true);
    pumpFor(500);
    if (whenShown)
        whenShown();
    pumpFor(500);
    for (auto _ : state)
    {
        const auto rates = idleWakeups(3);
        state.counters["messageThreadPerSecond"] = rates.messageThread;
        state.counters["processPerSecond"] = rates.process;
    }
    if (clockTimers)
        state.counters["clockTimers"] = double(clockTimers());
    c.removeFromDesktop();
}

} // namespace testing_support
