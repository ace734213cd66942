// What the window manager is told about a desktop window's size beyond what
// JUCE tells it.
#pragma once

namespace juce {
class Component;
}

// Asks the window manager to keep the window at its present size, which also
// takes away its maximising. JUCE (7.0.5) writes such a hint for a window
// that is not resizable, then replaces it in the same call with one that
// carries only the position and size, on every move or resize the program
// makes; so this is sent again after each of them.
void holdSizeAtWindowManager(juce::Component& window);

// Whether the window manager has made the window full-screen or maximised
// (on a taskbar's or pager's request, which a window manager may carry out
// despite the fixed size, leaving the window in a corner of a black screen).
bool isFullScreenAtWindowManager(juce::Component& window);

// Asks the window manager to take full screen and maximised off the window.
void dropFullScreenAtWindowManager(juce::Component& window);
