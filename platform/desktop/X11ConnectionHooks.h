// What Xlib keeps for an extension on one connection, apart from JUCE's
// headers: Xlib's internal one defines macros that JUCE's names would meet.
#pragma once

struct _XDisplay;

// Runs, at once, the handler that Mesa's GLX gave Xlib for the closing of
// display, and takes it from Xlib so that the real close does not run it
// again; false where the handler is another driver's or there is none (no
// context was made on the connection since the last run). Mesa frees what
// it keeps for the connection (its screens, the software renderer's
// threads, the driver it loaded) and makes it again with the next context.
// The caller holds the display's lock and no OpenGL context exists on it.
bool runMesasCloseOfDisplay(_XDisplay* display);

// From now on, each event Xlib takes into display's queue, by whichever
// call read it from the socket (a request's round trip, a flush, a look
// for one kind of event), then calls queued, on the thread that read it,
// with the display locked. Leaves out the events whose conversion an
// extension sets up later, and the generic events of extensions. Called
// again, nothing more is done. The caller holds the display's lock.
void callOnEachQueuedEvent(_XDisplay* display, void (*queued)(_XDisplay*));
