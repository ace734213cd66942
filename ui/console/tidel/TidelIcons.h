// The streaming console pages' pictures, line drawings of our own at their
// nominal sizes: the seven input icons (white), the two fader marks, the
// link icons and the gear. Message thread.
#pragma once

#include "ui/console/tidel/TidelMixPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tidel_icons {

// A picture of w x h: a clear frame that keeps the size under drawWithin,
// then the outline stroked in colour.
std::unique_ptr<juce::Drawable> linePicture(int w, int h, const juce::Path& outline, juce::Colour colour,
                                            float thickness);

// In the input's icon box, white.
std::unique_ptr<juce::Drawable> inputIcon(TidelMix::ChanTypeTd type);
// The stream mark (24 x 18) and the headphone mark (22 x 20), white.
std::unique_ptr<juce::Drawable> streamMark();
std::unique_ptr<juce::Drawable> headphoneMark();
// The link button's icon, white: linked 47 x 20, unlinked 57 x 20.
std::unique_ptr<juce::Drawable> linkIcon(bool linked);
// The configuration gear, 16 x 17, white.
std::unique_ptr<juce::Drawable> gear();

} // namespace tidel_icons
