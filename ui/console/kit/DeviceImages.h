// The show pictures a console's current show is shown with
// (`currentShowIcon`): 36 built-in 100 x 100 pictures, each one of twelve
// white symbols on a tile of one of three colours.
//
// Stand-in for the console widget kit's pictures: simple drawings of our own
// made in code, not the kit's artwork.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The number of built-in show pictures (numbers 0 to showPictureCount - 1).
inline constexpr int showPictureCount = 36;

// The picture of number 0 to 35, or none for any other number.
std::unique_ptr<juce::Drawable> CreateDeviceImage(int number);
