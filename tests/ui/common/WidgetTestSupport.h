// Helpers shared by the widget tests: software-rendered snapshots, colour
// comparison with a rounding tolerance, black template icons.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace widget_tests {

inline juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// Within tolerance per channel, alpha included (blending rounds).
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    const auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.getAlpha(), b.getAlpha()) && close(a.getRed(), b.getRed()) && close(a.getGreen(), b.getGreen())
           && close(a.getBlue(), b.getBlue());
}

// A black square icon as the pages' SVG icons are drawn.
inline std::unique_ptr<juce::Drawable> blackSquareIcon()
{
    const auto xml = juce::parseXML("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                                    "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#000000\"/></svg>");
    return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

} // namespace widget_tests

namespace juce {
inline void PrintTo(const Colour& c, std::ostream* os)
{
    *os << "0x" << c.toDisplayString(true);
}
} // namespace juce
