// A desktop window of ours (a menu) watched until it goes: what it covered
// in the program's other windows is then repainted, and the exposures the X
// server sent them are taken, which JUCE's loop would otherwise leave in
// Xlib's queue until the next event (takeQueuedX11Events). Message thread
// only.
#pragma once

namespace juce {
class Component;
}

namespace ClosingWindowWatch {

// Watches window until it is deleted; the watch ends with it.
void watch(juce::Component& window);

} // namespace ClosingWindowWatch
