/*
 * Paints a rounded outline with the text centred inside it, looking the same hovered or pressed; a
 * new text shows only after a repaint.
 */
#include "ui/console/pads/SipButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

SipButton::SipButton() : juce::Button({})
{
    setOpaque(false);
}

void SipButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(GetUIColour(64));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 6.0f, 2.0f);
    g.setFont(getAppFont(1, 16.0f));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}
