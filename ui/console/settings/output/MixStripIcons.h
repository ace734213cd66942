// The custom mix strips' pictures, line drawings of our own at their sizes:
// the input source icons and the link button's three states. Each keeps its
// size through a transparent frame however little it fills. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace mix_strip_icons {

// The icon of a source (0 to 18) in white, chosen by the source's input type
// (rows 0 to 2, 3 wireless) and the console model; none for a source 0 to 6
// with an input type above 3 and for any number that is no source.
std::unique_ptr<juce::Drawable> sourceIcon(int source, int inputType, bool compact);

enum class LinkState
{
    disabled, // 25 x 25, red
    linked,   // 47 x 20, white
    unlinked, // 57 x 20, orange
};
std::unique_ptr<juce::Drawable> linkIcon(LinkState state);

} // namespace mix_strip_icons
