/*
 * Draws a wrapped text in the app font, working out font and line count afresh on each paint.
 * SetText repaints by itself; a change to the public members shows only at the next paint.
 */
#include "ui/console/kit/labels/MultilineLabel.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

#include <cmath>

MultilineLabel::MultilineLabel() : textColour(GetUIColour(64))
{
    setOpaque(false);
}

void MultilineLabel::SetText(const char* t)
{
    text = juce::String::fromUTF8(t != nullptr ? t : "");
    setDescription(text);
    repaint();
}

void MultilineLabel::paint(juce::Graphics& g)
{
    // A font without height has no line to fit and would divide by zero.
    if (getWidth() <= 0 || getHeight() <= 0 || !(fontHeight > 0.0f))
        return;
    const auto font = getAppFont(bold ? 1 : 0, 1.0f).withPointHeight(fontHeight);
    const int lineHeight = static_cast<int>(std::ceil(font.getHeight()));
    // With no maximum set, a height of 50 and a line height of 20 give 2 lines; a component lower
    // than one line draws nothing.
    const int lines = maxLines >= 1 ? maxLines : (lineHeight > 0 ? getHeight() / lineHeight : 0);
    if (lines <= 0)
        return;
    g.setFont(font);
    g.setColour(textColour);
    g.drawFittedText(text, getLocalBounds(), justification, lines, 0.0f);
}
