// The part of a display that the window manager leaves to windows: the
// screen less its panels and docks. JUCE (7.0.5) gives every display's whole
// area as its user area on Linux.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Message thread. The display's area within the window manager's work area
// of the current desktop (its _NET_WORKAREA), in JUCE's logical pixels; the
// display's whole area when the window manager gives none or it misses the
// display.
juce::Rectangle<int> workAreaOf(const juce::Displays::Display& display);
