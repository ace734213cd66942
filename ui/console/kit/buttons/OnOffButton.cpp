/*
 * The property is the only source of the on state: painting reads it directly, and its change
 * signal updates the label, description and text colour through UpdateState(). The button's own
 * toggle state plays no part in the drawing.
 */
#include "ui/console/kit/buttons/OnOffButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"
#include "ui/console/kit/looks/ConsoleGradients.h"

namespace {
constexpr juce::uint32 yellow = 0xFFFFE600;
}

OnOffButton::OnOffButton(Property_Base<bool>& s) : juce::Button({}), state(s)
{
    setOpaque(false);
    setToggleState(false, juce::dontSendNotification);
    makeButtonLabel(label);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(fontHeight));
    label.setColour(juce::Label::textColourId, GetUIColour(1));
    addAndMakeVisible(label);
    buildOnGradient();
    isYellow = gradientNumber == 15;
    UpdateState(state.get());
    stateConnection = state.changed.connect([this](bool on) { UpdateState(on); });
}

void OnOffButton::buildOnGradient()
{
    const auto area = getLocalBounds().toFloat();
    // A colour given through SetColour() takes precedence over gradientNumber from then on.
    if (ownOnColour)
        onGradient = juce::ColourGradient(*ownOnColour, 0.0f, 0.0f, ownOnColour->darker(0.4f), 0.0f, area.getHeight(),
                                          false);
    else
        onGradient = MakeColourGradient(GetGradientStops(gradientNumber), false, area);
}

void OnOffButton::SetColour(juce::Colour c)
{
    ownOnColour = c;
    buildOnGradient();
    // An exact match including alpha; a slightly different yellow keeps the usual text colour.
    isYellow = c.getARGB() == yellow;
    UpdateState(state.get());
    repaint();
}

void OnOffButton::UpdateState(bool on)
{
    const auto text = on ? TRANS("ON") : TRANS("OFF");
    label.setText(text, juce::dontSendNotification);
    setDescription(text);
    // Only the on face can be yellow, so the off text keeps the usual colour.
    label.setColour(juce::Label::textColourId, on && isYellow ? GetUIColour(65) : GetUIColour(64));
    resized();
    repaint();
}

void OnOffButton::resized()
{
    label.setBounds(getLocalBounds());
    // The gradient's end points are absolute positions, so a new height needs a new gradient.
    buildOnGradient();
}

void OnOffButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto area = getLocalBounds().toFloat();
    if (state.get())
        g.setGradientFill(onGradient);
    else
        g.setGradientFill(MakeColourGradient(GetGradientStops(2), false, area));
    g.fillRoundedRectangle(area, cornerSize);
    if (down)
    {
        // About 20% black (0x33 of 255) over the face only; the label is a child and is painted
        // afterwards, undimmed.
        g.setColour(juce::Colours::black.withAlpha(juce::uint8(0x33)));
        g.fillRoundedRectangle(area, cornerSize);
    }
}
