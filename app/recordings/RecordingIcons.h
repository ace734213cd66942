// The recordings views' built-in icons (black templates unless named) and
// the selection colours as the views draw them. Any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace juce {
class Drawable;
}

namespace recording_icons {

std::unique_ptr<juce::Drawable> openTriangle();    // 9 x 7, pointing down
std::unique_ptr<juce::Drawable> closedTriangle();  // 7 x 9, pointing right
std::unique_ptr<juce::Drawable> chapterIcon();     // 17 x 10
std::unique_ptr<juce::Drawable> markerIcon();      // 7 x 11
std::unique_ptr<juce::Drawable> timeReference();   // 16 x 18, amber
std::unique_ptr<juce::Drawable> filterIcon();      // 13 x 14, white
std::unique_ptr<juce::Drawable> filterArrowDown(); // 10 x 8
std::unique_ptr<juce::Drawable> filterArrowUp();   // 9 x 9

} // namespace recording_icons

// Selection colour index clamped to 0..11, as the list's colours come from
// files and the names file.
int clampSelectionColour(int index);
// The colour of a selection colour index (clamped first).
juce::Colour selectionColour(int index);
// Red, green and blue multiplied by num/den and truncated, alpha unchanged.
juce::Colour scaledColour(juce::Colour c, int num, int den);
