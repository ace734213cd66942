// The effect knobs' pictures: drawings of our own as built-in SVG texts, at
// the sizes the knobs are laid out for. Each call makes a new drawable.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace knob_pictures {

std::unique_ptr<juce::Drawable> reverbSmall();     // 62 x 63
std::unique_ptr<juce::Drawable> reverbLarge();     // 98 x 97
std::unique_ptr<juce::Drawable> echo();            // 136 x 180, disc centred at (68, 95.4)
std::unique_ptr<juce::Drawable> pitchShift();      // 80 x 81
std::unique_ptr<juce::Drawable> megaphone();       // 131 x 131, white pointer straight up
std::unique_ptr<juce::Drawable> robotRing();       // 63 x 62
std::unique_ptr<juce::Drawable> robotCap();        // 43 x 42
std::unique_ptr<juce::Drawable> masterProcessor(); // 61 x 61

} // namespace knob_pictures
