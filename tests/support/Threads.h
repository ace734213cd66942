// The threads of the test process, as Linux lists them.
//
// A thread that has been joined can stay listed for a moment while the
// kernel reaps it, so a count expected to fall is waited for, not read once.
#pragma once

#include "tests/support/MessagePump.h"

#include <cstddef>
#include <string>

namespace testing_support {

// Threads named name (Linux keeps the first 15 bytes of a name).
int threadsNamed(const std::string& name);
// Every thread of the process.
std::size_t threadCount();

// The voluntary context switches so far of the one thread named name (each
// time it blocked: its wake-ups), or -1 when there is not exactly one.
long wakeupsOfThread(const std::string& name);

// Wake-ups per second (voluntary context switches, as scripts/wakeups
// counts them) of the whole process and of the calling thread, over seconds
// of real time in which the calling thread runs the message loop as the
// program runs it, blocking between events. The calling thread's leave out
// the windows' refresh, which JUCE runs for every window at the display's
// rate whatever it shows: what remains is what the program's timers,
// threads and the window system wake it for.
struct WakeupRates
{
    double process = 0, messageThread = 0;
};
WakeupRates idleWakeups(int seconds);
// How far two idle rates of the message thread, measured one after the other
// on a loaded machine, drift apart with nothing different between them. A
// timer of 30 Hz or more left running still exceeds it.
inline constexpr double idleWakeupNoise = 20.0;

// Whether the count reaches count within timeoutMs, messages dispatched
// meanwhile.
[[nodiscard]] bool threadsNamedReach(const std::string& name, int count, int timeoutMs = boundedWaitMs(2000));
[[nodiscard]] bool threadCountReaches(std::size_t count, int timeoutMs = boundedWaitMs(2000));

} // namespace testing_support
