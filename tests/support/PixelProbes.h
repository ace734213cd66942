// Pixel probes on a window's grab: a colour within a tolerance per channel,
// how many pixels of an area are so, and the box the pixels of an area that
// pass a test fill.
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

// The smallest box holding every pixel of area that passes; empty when none does.
template <typename Test>
juce::Rectangle<int> boxOf(const juce::Image& image, juce::Rectangle<int> area, Test&& passes)
{
    juce::Rectangle<int> box;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (passes(image.getPixelAt(x, y)))
                box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({ x, y, 1, 1 });
    return box;
}

// The wireless pages' blue accent, as it stands on their grey (plain or at
// half alpha): for finding an icon drawn in it.
inline bool isAccentBlue(juce::Colour c)
{
    return c.getBlue() > 0x70 && c.getBlue() - c.getRed() > 40;
}

} // namespace testing_support
