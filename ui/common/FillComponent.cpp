/*
 * Paints one colour in the chosen shape; a colour change renews JUCE's opaque flag and repaints.
 */
#include "ui/common/FillComponent.h"

namespace {
// Only a rectangle in an opaque colour covers what lies below.
bool coversBounds(juce::Colour c, int style)
{
    return c.isOpaque() && style == FillComponent::rectangle;
}
} // namespace

FillComponent::FillComponent(juce::Colour c, int s, float corner) : colour(c), style(s), cornerSize(corner)
{
    // The slot is connected only afterwards, so the starting colour needs its flag set here.
    setOpaque(coversBounds(c, style));
    colourConnection = colour.changed.connect([this](juce::Colour now) { OnColourChanged(now); });
}

void FillComponent::OnColourChanged(juce::Colour c)
{
    // Going from alpha 255 to 254 must drop the flag, or JUCE could skip painting what shows
    // through.
    setOpaque(coversBounds(c, style));
    repaint();
}

void FillComponent::paint(juce::Graphics& g)
{
    g.setColour(colour.get());
    const auto area = getLocalBounds().toFloat();
    switch (style)
    {
        case rectangle: g.fillRect(getLocalBounds()); break;
        case roundedRectangle: g.fillRoundedRectangle(area, cornerSize); break;
        case ellipse: g.fillEllipse(area); break;
        default: break;
    }
}
