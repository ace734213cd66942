#include "ui/console/calling/common/SipButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

SipButton::SipButton() : juce::Button({})
{
    setOpaque(false);
}

void SipButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Held down: red, green and blue over 1.4, alpha kept.
    const auto shade = [down](juce::Colour c) { return down ? c.darker(0.4f) : c; };
    g.setColour(shade(GetUIColour(108)));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 6.0f, 2.0f);
    g.setColour(shade(GetUIColour(64)));
    g.setFont(getAppFont(1, 1.0f).withPointHeight(16.0f));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}
