// The microphone of an input, shown by the level and high-pass controls of
// the USB microphone and interface pages and of the wireless transmitters.
// Message thread only.
#pragma once

#include <memory>

namespace juce {
class Drawable;
}

// In white: the plain microphone (19 x 28) for a unit's only input (0, and
// any other value), the microphone marked 1 (27 x 23) or 2 (32 x 23) for
// the numbered inputs.
std::unique_ptr<juce::Drawable> createMicrophoneGlyph(int input);
