/*
 * Paints a rounded value field with the button's text centred on it; the outline and the text
 * darken while it is held, and the fill and hover state play no part in that.
 */
#include "ui/console/calling/placing/CallDetailButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/calling/common/SIPUtils.h"

namespace SIPUtils {

CallDetailButton::CallDetailButton() : juce::Button({})
{
    setOpaque(false);
}

void CallDetailButton::paintButton(juce::Graphics& g, bool, bool down)
{
    auto shade = [down](juce::Colour c) { return down ? pressedShade(c) : c; };
    g.setColour(GetUIColour(0));
    // Inset by 3 so the fill stays inside the outline.
    g.fillRoundedRectangle(getLocalBounds().reduced(3).toFloat(), 8.0f);
    g.setColour(shade(GetUIColour(108)));
    g.drawRoundedRectangle(getLocalBounds().toFloat(), 8.0f, 3.0f);
    g.setColour(shade(GetUIColour(64)));
    g.setFont(getAppFont(0, 1.0f).withPointHeight(16.0f));
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace SIPUtils
