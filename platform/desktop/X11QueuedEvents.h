// JUCE's loop reads its X connection only when the socket has something to
// read. Any call that reads the socket outside its reading (a timer asking
// where the pointer is, a window destroyed, a flush, a paint's look for its
// completion) takes the events that have come meanwhile into Xlib's queue,
// where the loop does not see them: a click on an open menu, a closed
// window's exposures, a window manager's move wait there until the next
// event, the pointer's next move.
#pragma once

#include <functional>

// Message thread, once the display answers. From now on, events that reach
// Xlib's queue, and those already there, are handed to the loop
// (takeQueuedX11Events) at its next turn, one hand-over for all that come
// before it. Called again, only those already there are handed over.
void takeEveryQueuedX11Event();

// Message thread. step runs in each hand-over once it has looked at Xlib's
// queue, for tests of a request made at that moment; empty: nothing runs.
void runAfterEachX11HandOverLooks(std::function<void()> step);
