#include "ui/common/FillComponent.h"

FillComponent::FillComponent(juce::Colour c, int s, float corner) : colour(c), style(s), cornerSize(corner)
{
    // Only an opaque colour covers what lies below; the dimmer does not.
    setOpaque(colour.isOpaque() && (style != roundedRectangle && style != ellipse));
}

void FillComponent::setColour(juce::Colour c)
{
    colour = c;
    setOpaque(colour.isOpaque() && (style != roundedRectangle && style != ellipse));
    repaint();
}

void FillComponent::paint(juce::Graphics& g)
{
    g.setColour(colour);
    const auto area = getLocalBounds().toFloat();
    switch (style)
    {
        case roundedRectangle: g.fillRoundedRectangle(area, cornerSize); break;
        case ellipse: g.fillEllipse(area); break;
        default: g.fillRect(getLocalBounds()); break;
    }
}
