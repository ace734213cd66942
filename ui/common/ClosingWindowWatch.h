// A desktop window of ours (a menu, a call-out) watched until it goes: the
// windows it covered then get the exposures the X server sent them, which
// JUCE's loop would otherwise leave in Xlib's queue until the next event
// (takeQueuedX11Events). Message thread only.
#pragma once

namespace juce {
class Component;
}

namespace ClosingWindowWatch {

// Watches window until it is deleted; the watch ends with it.
void watch(juce::Component& window);

} // namespace ClosingWindowWatch
