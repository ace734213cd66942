// JUCE's loop reads its X connection only when the socket has something to
// read. Any round trip made outside its reading (a timer asking where the
// pointer is, a window destroyed, a picture's sync) takes the events that
// have come meanwhile into Xlib's queue, where the loop does not see them:
// a click on an open menu, a closed window's exposures wait there until the
// next event, the pointer's next move.
#pragma once

#include <functional>

// Message thread, once the display answers. From now on, each request that
// leaves events in Xlib's queue has the loop handed them (takeQueuedX11Events)
// at its next turn; a request that leaves none costs a look at the queue's
// length. Called again, nothing more is done.
void takeEveryQueuedX11Event();

// Message thread. step runs in each hand-over once it has looked at Xlib's
// queue, for tests of a request made at that moment; empty: nothing runs.
void runAfterEachX11HandOverLooks(std::function<void()> step);
