// The brightness page's pictures, white line drawings of our own at their
// sizes: the display, the buttons, the sun (brightness) and the dim mark.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brightness_icons {

std::unique_ptr<juce::Drawable> makeDisplay(); // 58 x 37
std::unique_ptr<juce::Drawable> makeButtons(); // 48 x 44
std::unique_ptr<juce::Drawable> makeSun(float size);
std::unique_ptr<juce::Drawable> makeDim(); // 29 x 29

} // namespace brightness_icons
