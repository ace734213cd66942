/*
 * Builds line icons as vector paths: a picture for each output number from 0 to 12, and a yellow
 * warning triangle. The output number picks both the size and the shape. Both public functions
 * pass their path through one helper and hand the caller a drawable to own.
 */
#include "ui/console/settings/RoutingIcons.h"

#include "ui/console/settings/SettingsDrawing.h"

#include <array>

namespace routing_icons {
namespace {

struct Size
{
    int w, h;
};

// Indexed by output number, so the order matters and the length sets which outputs have an icon;
// others yield null.
constexpr std::array<Size, 13> sizes { { { 71, 31 },
                                         { 71, 32 },
                                         { 71, 33 },
                                         { 71, 33 },
                                         { 22, 35 },
                                         { 40, 40 },
                                         { 24, 36 },
                                         { 27, 42 },
                                         { 26, 55 },
                                         { 27, 42 },
                                         { 197, 124 },
                                         { 197, 124 },
                                         { 197, 124 } } };

std::unique_ptr<juce::Drawable> picture(Size s, juce::Path outline, juce::Colour colour, float thickness)
{
    return outlinedPicture(s.w, s.h, std::move(outline), colour, thickness);
}

} // namespace

std::unique_ptr<juce::Drawable> outputIcon(int output)
{
    if (output < 0 || output >= int(sizes.size()))
        return nullptr;
    const auto s = sizes[size_t(output)];
    // The line is a sixteenth of the height but at least 2.5, so pictures up to 40 high share that
    // thickness, while 124 high gives 7.75.
    const float w = float(s.w), h = float(s.h), t = juce::jmax(2.5f, h / 16.0f);
    juce::Path p;
    if (output <= 3)
    {
        // Headphones with the output's number of bars beside them.
        p.addCentredArc(h * 0.6f, h * 0.75f, h * 0.45f, h * 0.55f, 0.0f, -1.6f, 1.6f, true);
        for (int i = 0; i <= output; ++i)
        {
            // Bars start at 1.4 times the height and stand 8 apart: output 3, 33 high, gets four
            // at x 46.2, 54.2, 62.2 and 70.2.
            const float x = h * 1.4f + float(i) * 8.0f;
            p.startNewSubPath(x, h * 0.3f);
            p.lineTo(x, h * 0.8f);
        }
    }
    else if (output == 5)
        p.addEllipse(t, t, w - 2.0f * t, h - 2.0f * t);
    else
        p.addRoundedRectangle(t, t, w - 2.0f * t, h - 2.0f * t, t * 1.5f);
    return picture(s, p, juce::Colours::white, t);
}

std::unique_ptr<juce::Drawable> warningTriangle()
{
    juce::Path p;
    p.addTriangle(29.0f, 3.0f, 55.0f, 48.0f, 3.0f, 48.0f);
    p.startNewSubPath(29.0f, 18.0f);
    p.lineTo(29.0f, 34.0f);
    p.addEllipse(27.5f, 39.0f, 3.0f, 3.0f);
    return picture({ 58, 51 }, p.createPathWithRoundedCorners(3.0f), juce::Colour(0xFFF4C10D), 4.0f);
}

} // namespace routing_icons
