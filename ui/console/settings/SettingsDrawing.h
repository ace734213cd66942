// Colour arithmetic the settings pages share. Any thread.
#pragma once

#include <juce_graphics/juce_graphics.h>

// c darkened as the console pages darken: red, green and blue times 1 / 1.4,
// truncated; alpha kept. (JUCE's darker() rounds differently.)
inline juce::Colour consoleDarkened(juce::Colour c)
{
    const auto f = [](juce::uint8 v) { return juce::uint8(float(v) * 0.7142857f); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}
