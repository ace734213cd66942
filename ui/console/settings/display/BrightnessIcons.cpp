/*
 * Builds the page's pictures as vector paths, so they stay sharp at other scales. A maker fills
 * one path in its own coordinates and hands it to a shared helper, which strokes it white. The
 * caller owns the returned drawable.
 */
#include "ui/console/settings/display/BrightnessIcons.h"

#include <cmath>

namespace brightness_icons {
namespace {

// The fill is transparent, so the stroke alone shows; it reaches half its thickness beyond the
// path.
std::unique_ptr<juce::Drawable> iconOutline(juce::Path p, float thickness = 2.0f)
{
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(std::move(p));
    d->setFill(juce::Colours::transparentBlack);
    d->setStrokeFill(juce::Colours::white);
    d->setStrokeType(juce::PathStrokeType(thickness));
    return d;
}

} // namespace

std::unique_ptr<juce::Drawable> makeDisplay()
{
    juce::Path p;
    // With a 2-px stroke, the frame from 1 to 57 covers 0 to 58, and the foot at y 36 ends at 37.
    p.addRoundedRectangle(1.0f, 1.0f, 56.0f, 29.0f, 3.0f);
    p.startNewSubPath(20.0f, 36.0f);
    p.lineTo(38.0f, 36.0f);
    return iconOutline(p);
}

std::unique_ptr<juce::Drawable> makeButtons()
{
    juce::Path p;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            p.addRoundedRectangle(2.0f + 24.0f * float(col), 2.0f + 22.0f * float(row), 20.0f, 18.0f, 3.0f);
    return iconOutline(p);
}

std::unique_ptr<juce::Drawable> makeSun(float size)
{
    const float c = size / 2.0f, core = size * 0.22f;
    juce::Path p;
    p.addEllipse(c - core, c - core, 2.0f * core, 2.0f * core);
    for (int k = 0; k < 8; ++k)
    {
        // Rays stand 45 degrees apart; at size 36 they run from about 11.9 to 16.9 px off the
        // centre, clear of the 7.9-px core.
        const float a = float(k) * juce::MathConstants<float>::pi / 4.0f;
        p.startNewSubPath(c + std::cos(a) * size * 0.33f, c + std::sin(a) * size * 0.33f);
        p.lineTo(c + std::cos(a) * size * 0.47f, c + std::sin(a) * size * 0.47f);
    }
    return iconOutline(p, juce::jmax(1.0f, size / 18.0f));
}

std::unique_ptr<juce::Drawable> makeDim()
{
    juce::Path p;
    // Angles run clockwise from the top in radians, so 0.6 to 5.7 leaves a gap there.
    p.addCentredArc(14.5f, 14.5f, 12.0f, 12.0f, 0.0f, 0.6f, 5.7f, true);
    p.addCentredArc(19.0f, 10.5f, 9.0f, 9.0f, 0.0f, 3.6f, 6.6f, true);
    return iconOutline(p);
}

} // namespace brightness_icons
