// Whether an X server can be reached, asked before the framework makes any
// window: JUCE goes on without a display and crashes at the first window.
#pragma once

#include <string>

// For DISPLAY's own name, connects JUCE to it (as its first window would);
// another name gets a connection of its own, closed again.
bool x11DisplayAnswers(const std::string& name);

// Message thread, once the display answers. Should the connection to the X
// server break (the server ended or crashed), line goes to standard error
// before JUCE's handling and Xlib's exit with status 1, which say nothing.
// Connects JUCE to the display first, so that its handler is the one this
// one passes on to.
void sayWhenX11DisplayIsLost(const std::string& line);
