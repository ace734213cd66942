// The show pictures a console's current show is shown with
// (`currentShowIcon`): 36 built-in round 100 x 100 pictures; 0 a slashed
// circle on dark grey for no picture, the others one of twelve white symbols
// on a disc of one of three colours. Each call builds a new drawing.
//
// Simple drawings of our own made in code, in place of show artwork.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The number of built-in show pictures (numbers 0 to showPictureCount - 1).
inline constexpr int showPictureCount = 36;

// The picture of number 0 to 35, or none for any other number.
std::unique_ptr<juce::Drawable> CreateShowImage(int number);
// The title bar's and the recordings list's name for CreateShowImage.
std::unique_ptr<juce::Drawable> CreateDeviceImage(int number);
