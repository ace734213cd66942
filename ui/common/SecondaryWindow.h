// How the main component's secondary windows open: on the desktop, above
// the others, centred over a component (the screen when null); asked again
// while open, a window only comes forward, where it is. Message thread.
#pragma once

namespace juce {
class Component;
class TopLevelWindow;
} // namespace juce

void openSecondaryWindow(juce::TopLevelWindow& window, int desktopStyleFlags, juce::Component* over);
