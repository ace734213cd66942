/*
 * Builds the strip's pictures from simple paths instead of image files. sourceIcon picks a size
 * and an outline by source number, input type and console model, and linkIcon does so by link
 * state; both hand them to outlinedPicture through one helper. The caller owns the result and must
 * check a source icon for null, which stands for a number or type without a picture.
 */
#include "ui/console/settings/output/MixStripIcons.h"

#include "ui/console/kit/images/SettingsDrawing.h"

#include <array>

namespace mix_strip_icons {
namespace {

struct Size
{
    int w, h;
};

// Sources 7 to 18, in source order.
constexpr std::array<Size, 12> fixedSizes { { { 41, 62 },
                                              { 34, 74 },
                                              { 41, 62 },
                                              { 29, 42 },
                                              { 49, 46 },
                                              { 26, 26 },
                                              { 20, 21 },
                                              { 17, 18 },
                                              { 16, 18 },
                                              { 66, 75 },
                                              { 66, 75 },
                                              { 66, 75 } } };

std::unique_ptr<juce::Drawable> picture(Size s, juce::Path outline, juce::Colour colour, float thickness = 2.5f)
{
    return outlinedPicture(s.w, s.h, std::move(outline), colour, thickness);
}

// A round socket with `marks` pins: the row pictures of the analogue inputs.
juce::Path socket(Size s, int marks)
{
    juce::Path p;
    // The circle is 6 smaller than the shorter side, which leaves room for the stroke. A 66 by 75
    // picture gets a diameter of 60 at 3, 7.5.
    const float d = float(juce::jmin(s.w, s.h)) - 6.0f;
    const float x = (float(s.w) - d) / 2.0f, y = (float(s.h) - d) / 2.0f;
    p.addEllipse(x, y, d, d);
    for (int i = 0; i < marks; ++i)
    {
        // Pins divide the diameter evenly: two pins in that circle stand at 23 and 43.
        const float mx = x + d * float(i + 1) / float(marks + 1);
        p.startNewSubPath(mx, y + d * 0.4f);
        p.lineTo(mx, y + d * 0.6f);
    }
    return p;
}

juce::Path boxed(Size s)
{
    juce::Path p;
    p.addRoundedRectangle(2.0f, 2.0f, float(s.w) - 4.0f, float(s.h) - 4.0f, 3.0f);
    return p;
}

// Waves over a mast: the wireless icon, drawn black like its artwork.
juce::Path waves(Size s)
{
    juce::Path p;
    const float cx = float(s.w) / 2.0f;
    // Angles run clockwise from straight up, so each arc spans 0.9 radians to either side. The
    // last argument starts a new sub-path, without which lines would join the arcs.
    for (float r : { 4.0f, 8.0f, 12.0f })
        p.addCentredArc(cx, float(s.h) - 2.0f, r, r, 0.0f, -0.9f, 0.9f, true);
    return p;
}

} // namespace

std::unique_ptr<juce::Drawable> sourceIcon(int source, int inputType, bool compact)
{
    // This range also keeps the index into fixedSizes valid further down: 7 gives 0 and 18 gives
    // 11.
    if (source < 0 || source > 18)
        return nullptr;
    if (source <= 6)
    {
        // Tested before the source number, so type 3 gets the waves for sources 0 to 6, source 2
        // on a compact console included.
        if (inputType == 3)
        {
            // Black in its artwork, shown white.
            auto d = picture({ 26, 18 }, waves({ 26, 18 }), juce::Colours::black);
            d->replaceColour(juce::Colours::black, juce::Colours::white);
            return d;
        }
        if (inputType < 0 || inputType > 3)
            return nullptr;
        if (source == 2 && compact)
        {
            auto d = picture({ 19, 18 }, boxed({ 19, 18 }), juce::Colours::black);
            d->replaceColour(juce::Colours::black, juce::Colours::white);
            return d;
        }
        // Sources 0 to 3 share one width; 4 to 6 are wider, and wider still for types 1 and 2.
        const Size s { source <= 3 ? 66 : (inputType == 0 ? 92 : 106), 75 };
        // Sources 4 to 6 get one pin more: type 1 draws two pins for source 3 and three for source
        // 4.
        return picture(s, socket(s, inputType + 1 + (source <= 3 ? 0 : 1)), juce::Colours::white);
    }
    const Size s = fixedSizes[size_t(source - 7)];
    if (source == 11)
    {
        auto d = picture(s, boxed(s), juce::Colours::black);
        d->replaceColour(juce::Colours::black, juce::Colours::white);
        return d;
    }
    return picture(s, boxed(s), juce::Colours::white);
}

std::unique_ptr<juce::Drawable> linkIcon(LinkState state)
{
    juce::Path p;
    switch (state)
    {
        case LinkState::disabled:
            p.addEllipse(2.0f, 2.0f, 21.0f, 21.0f);
            p.startNewSubPath(6.0f, 19.0f);
            p.lineTo(19.0f, 6.0f);
            return picture({ 25, 25 }, p, juce::Colour(0xFFD70000), 3.0f);
        case LinkState::linked:
            // The two links overlap by 5, the first ending at 26 and the second starting at 21; in
            // the unlinked picture a gap of 9 separates them, from 24 to 33.
            p.addRoundedRectangle(2.0f, 4.0f, 24.0f, 12.0f, 6.0f);
            p.addRoundedRectangle(21.0f, 4.0f, 24.0f, 12.0f, 6.0f);
            return picture({ 47, 20 }, p, juce::Colours::white, 3.0f);
        case LinkState::unlinked:
            p.addRoundedRectangle(2.0f, 4.0f, 22.0f, 12.0f, 6.0f);
            p.addRoundedRectangle(33.0f, 4.0f, 22.0f, 12.0f, 6.0f);
            return picture({ 57, 20 }, p, juce::Colour(0xFFDB950D), 3.0f);
    }
    // Reached just for a value outside the three states.
    return nullptr;
}

} // namespace mix_strip_icons
