// Colours in the console tree: the 32-bit ARGB value as lower-case hex text
// without leading zeros ("0" for colour 0); reading shifts in every hex digit
// of the text and skips everything else.
#pragma once

#include "sync/tree/SyncValue.h"

#include <juce_graphics/juce_graphics.h>

template <>
struct SyncValueTraits<juce::Colour>
{
    static juce::var toVar(const juce::Colour& c) { return juce::var(c.toString()); }
    static juce::Colour fromVar(const juce::var& v) { return juce::Colour::fromString(v.toString()); }
};
