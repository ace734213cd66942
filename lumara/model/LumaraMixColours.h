// The audio mixer's colour of each output mix, the marker of a media-library
// drag, and the scale of the mixer strips' level sliders.
//
// Built on first use, so a static initialiser of any file reads them whole.
#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace juce {
class Colour;
}

// Mix number (a LumaraInfo::MixType value, 0 to 13, and 14 for no mix) to
// its colour; keys ascending, each once.
const std::map<int, juce::Colour>& MixColours();
// The colour of a mix; black (the colour of 14, no mix) for a number without
// an entry.
juce::Colour mixColour(int mix);

// "LMRMEDIA#": the start of the description of every drag of a media item.
const juce::String& MediaDragPrefix();
// The media item's text of a drag description: the text after the prefix
// when the description is a text that starts with MediaDragPrefix (compared
// case-sensitively); nothing otherwise.
std::optional<juce::String> mediaDragItem(const juce::var& description);

// Twelve (decibels, slider position) points in ascending order of position;
// positions 0.66 to 0.74 are a flat stretch at 0 dB.
const std::vector<std::pair<float, float>>& StripLevelScale();
// The decibels of a slider position: clamped to 0 to 1, then interpolated
// linearly between the enclosing points (in 32-bit floats); +6 at 1. A NaN
// position reads as 0, the bottom of the scale.
float stripLevelDecibels(float position);
// The strip's level text: the decibels with one decimal directly followed by
// "dB" ("-21.0dB"), with a full stop whatever the locale.
juce::String stripLevelText(float position);
