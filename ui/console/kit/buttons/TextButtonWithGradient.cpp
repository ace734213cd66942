/*
 * Paints a rounded button face from two colour properties, read afresh on each paint. The
 * constructor subscribes to both, so setting either leads to a repaint.
 */
#include "ui/console/kit/buttons/TextButtonWithGradient.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"

TextButtonWithGradient::TextButtonWithGradient(const juce::String& text)
    : juce::TextButton(text), firstColour(GetUIColour(2)), secondColour(GetUIColour(2))
{
    setOpaque(false);
    // Both connections are declared after the properties, so they disconnect before the properties
    // are destroyed.
    firstConnection = firstColour.changed.connect([this](const juce::Colour&) { repaint(); });
    secondConnection = secondColour.changed.connect([this](const juce::Colour&) { repaint(); });
}

void TextButtonWithGradient::paintButton(juce::Graphics& g, bool, bool)
{
    const auto area = getLocalBounds().toFloat();
    // Equal colours, as after construction, need no gradient: a flat fill gives the same face.
    if (firstColour.get() == secondColour.get())
        g.setColour(firstColour.get());
    else
        g.setGradientFill(
            juce::ColourGradient(firstColour.get(), 0.0f, 0.0f, secondColour.get(), 0.0f, area.getHeight(), false));
    g.fillRoundedRectangle(area, 10.0f);
    g.setFont(getAppFont(0, 1.0f).withPointHeight(18.0f));
    g.setColour(GetUIColour(64));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
