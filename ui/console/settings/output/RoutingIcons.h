// The routing page's pictures, white line drawings of our own at their
// sizes: one per console output, and the amber warning triangle.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace routing_icons {

// Output 0 to 12 in white; none for another number.
std::unique_ptr<juce::Drawable> outputIcon(int output);
// 58 x 51, amber.
std::unique_ptr<juce::Drawable> warningTriangle();

} // namespace routing_icons
