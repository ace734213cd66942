// Whether an X server can be reached, asked before the framework makes any
// window: JUCE goes on without a display and crashes at the first window.
#pragma once

#include <string>

// Opens a connection to the display name (DISPLAY's syntax) and closes it again.
bool x11DisplayAnswers(const std::string& name);
