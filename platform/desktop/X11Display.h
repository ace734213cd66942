// Whether an X server can be reached, asked before the framework makes any
// window: JUCE goes on without a display and crashes at the first window.
#pragma once

#include <string>

// Whether the X server DISPLAY names answers, through JUCE's own connection
// (made here, as its first window would make it); false without DISPLAY.
// Passes over the X errors of gone windows first (below).
bool x11DisplayAnswers();

// Xlib has one error handler for every connection of the process, and its
// own prints the error and ends the process. A window can go between a
// request naming it and the server's reading of it (the window manager's
// frame of a window being closed, a menu's window, the pointer's window):
// such an error (BadWindow, BadDrawable, or BadMatch of a focus request on
// a window no longer shown) ends nothing; any other goes on to the handler
// that was in place before. Any thread. Made before JUCE's desktop, it is
// the handler JUCE puts back when its desktop goes (a program's JUCE puts
// its own, which passes over every error, in between).
void passOverX11ErrorsOfGoneWindows();

// Message thread, once the display answers. Should the connection to the X
// server break (the server ended or crashed), line goes to standard error
// before JUCE's handling and Xlib's exit with status 1, which say nothing.
// Connects JUCE to the display first, so that its handler is the one this
// one passes on to.
void sayWhenX11DisplayIsLost(const std::string& line);

// Sends what JUCE has queued for the X server now (a window's map request
// waits in the connection's buffer until the next round trip otherwise).
// Message thread.
void flushX11Display();

// Message thread. Hands JUCE's loop the events that Xlib already holds,
// should there be any. JUCE's loop looks at its connection only when the
// socket has something to read; a round trip made outside it (JUCE's own,
// when it destroys a window, waits for the server) reads the events waiting
// on the socket into Xlib's queue, where they stay until the next event:
// the exposures of the windows a closed menu covered, which are then not
// repainted until the pointer moves. JUCE's reading of the connection runs
// here, as its loop would run it, and takes the whole queue. Nothing runs
// when the queue is empty.
void takeQueuedX11Events();

// Message thread, once no OpenGL context is left in the process. A GL
// driver keeps what it made for a connection until the connection closes:
// Mesa's software renderer keeps a thread or two a processor, the shaders
// it compiled and the driver it loaded. JUCE makes every context on its one
// connection, which closes only with the program, so this lets Mesa's go
// now, as the close would, and hands the heap it freed back to the system;
// the next context makes it again. False where nothing was let go (no
// context since, or a driver other than Mesa's, whose state stays).
bool letGoOfX11OpenGLState();

// Message thread, before an OpenGL context is made; once is enough. Each
// thread of a GL renderer (JUCE's render thread, which makes all of a
// context's driver calls, and the driver's own) allocates from a glibc heap
// of its own, whose free end stays in memory unless a free finds it above
// the trim threshold (malloc_trim gives back only the main heap's free end).
// glibc raises that threshold to twice the largest block it has unmapped
// (up to 64 MB), so the render thread left some 5 MB in every heap it used,
// and each opening's render thread takes whichever heap is free: the memory
// grew with the openings. Fixed at glibc's first values, a heap's free end
// goes back to the system as the thread frees it.
void trimOpenGLThreadsHeapsAsTheyFree();
