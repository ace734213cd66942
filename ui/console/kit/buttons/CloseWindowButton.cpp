/*
 * Draws the face first, then a cross of fixed size centred on it.
 */
#include "ui/console/kit/buttons/CloseWindowButton.h"

#include "ui/common/UIColours.h"

CloseWindowButton::CloseWindowButton() : juce::Button({})
{
    setOpaque(false);
}

void CloseWindowButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // isEnabled() is false as well when any parent is disabled.
    auto face = GetUIColour(125);
    // About 70% opacity (0xB2 of 255); the cross keeps its full colour.
    if (down || !isEnabled())
        face = face.withAlpha(juce::uint8(0xB2));
    g.setColour(face);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);

    // At 40 by 40 the cross spans 16.3 to 23.7 both ways.
    const float cx = float(getWidth()) / 2.0f, cy = float(getHeight()) / 2.0f, r = 3.7f;
    juce::Path cross;
    cross.addLineSegment({ cx - r, cy - r, cx + r, cy + r }, 1.5f);
    cross.addLineSegment({ cx - r, cy + r, cx + r, cy - r }, 1.5f);
    g.setColour(GetUIColour(126));
    g.fillPath(cross);
}
