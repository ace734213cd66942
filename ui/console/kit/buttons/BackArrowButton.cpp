/*
 * Draws a rounded face and a chevron with fixed horizontal measures, centred vertically.
 */
#include "ui/console/kit/buttons/BackArrowButton.h"

#include "ui/common/UIColours.h"

BackArrowButton::BackArrowButton() : juce::Button({})
{
    setOpaque(false);
}

void BackArrowButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto face = GetUIColour(125);
    g.setColour(down ? face.brighter(0.4f) : face);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);

    // Arms of 12.5 at 45 degrees from the point at (10, cy).
    const float cy = float(getHeight()) / 2.0f, tip = 10.0f, reach = 8.838835f;
    juce::Path arrow;
    // At height 40 the arms run from (10, 20) to about (18.8, 11.2) and (18.8, 28.8).
    arrow.addLineSegment({ tip, cy, tip + reach, cy - reach }, 2.5f);
    arrow.addLineSegment({ tip, cy, tip + reach, cy + reach }, 2.5f);
    const auto ink = GetUIColour(126);
    g.setColour(down ? ink.darker(0.4f) : ink);
    g.fillPath(arrow);
}
