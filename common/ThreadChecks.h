// A debug-build check for code documented "message thread only": models,
// signals without locks and the user interface are touched from that one
// thread, and a call from any other thread is a race that may go unnoticed
// for a long time. ORVANE_ASSERT_MESSAGE_THREAD() at the top of such a
// function aborts with the function's name when it runs on another thread.
//
// Before JUCE's message manager exists and after it is gone there is no
// message thread to be on, and the check passes: benchmarks drive the HID
// table without one, and function-local statics die after it. A Release
// build (NDEBUG) compiles the check to nothing.
#pragma once

namespace threadchecks {

// True on the message manager's thread, and whenever no message manager exists.
bool onMessageThreadOrNoLoop() noexcept;

// Prints where the check failed and aborts.
[[noreturn]] void offMessageThread(const char* file, unsigned line, const char* function) noexcept;

} // namespace threadchecks

#ifdef NDEBUG
#define ORVANE_ASSERT_MESSAGE_THREAD() ((void) 0)
#else
#define ORVANE_ASSERT_MESSAGE_THREAD() \
    (::threadchecks::onMessageThreadOrNoLoop() ? (void) 0 \
                                               : ::threadchecks::offMessageThread(__FILE__, __LINE__, __PRETTY_FUNCTION__))
#endif
