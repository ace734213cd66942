// The show pictures a console's current show is shown with
// (`currentShowIcon`): 36 built-in 100 x 100 pictures.
//
// Stand-in: no picture is built in yet; every number gives none.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The picture of number 0 to 35, or none for any other number.
std::unique_ptr<juce::Drawable> CreateDeviceImage(int number);
