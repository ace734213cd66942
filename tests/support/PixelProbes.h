// Pixel probes on a window's grab: a colour within a tolerance per channel,
// and how many pixels of an area are so.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace testing_support {

inline bool near(juce::Colour a, juce::uint32 b, int tolerance = 2)
{
    const juce::Colour c(b);
    return std::abs(a.getRed() - c.getRed()) <= tolerance && std::abs(a.getGreen() - c.getGreen()) <= tolerance
           && std::abs(a.getBlue() - c.getBlue()) <= tolerance;
}

inline int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::uint32 colour, int tolerance)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += near(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

} // namespace testing_support
