/*
 * Paints a family of text buttons through one shared routine. paintButton asks the virtual
 * PlateColours for a top and a foot colour and fills the rounded plate with a vertical gradient
 * between them, so a subclass changes its look by overriding that one method.
 */
#include "ui/console/channels/TilePlateButton.h"

#include "ui/common/AppFont.h"
#include "ui/common/UIColours.h"
#include "ui/console/kit/labels/KitLabels.h"

namespace {
constexpr unsigned plateColour = 112;
constexpr unsigned textColour = 64;

// The foot is derived from the top after pressing, so both ends darken together. With pressed at
// 0.4, a colour component of 140 becomes about 100 at the top and 71 at the foot.
std::pair<juce::Colour, juce::Colour> darkeningPlate(juce::Colour base, bool down, float pressed)
{
    const auto top = down ? base.darker(pressed) : base;
    return { top, top.darker(0.4f) };
}
} // namespace

TilePlateButton::TilePlateButton(float fontHeight) : juce::Button({})
{
    makeButtonLabel(label);
    label.setFont(getAppFont(0, 1.0f).withPointHeight(fontHeight));
    label.setColour(juce::Label::textColourId, GetUIColour(textColour));
    addAndMakeVisible(label);
}

void TilePlateButton::resized()
{
    label.setBounds(getLocalBounds());
}

std::pair<juce::Colour, juce::Colour> TilePlateButton::PlateColours(bool down) const
{
    return darkeningPlate(GetUIColour(plateColour), down, 0.1f);
}

void TilePlateButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto area = getLocalBounds().toFloat();
    const auto [top, foot] = PlateColours(down);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, foot, 0.0f, area.getHeight(), false));
    g.fillRoundedRectangle(area, 4.0f);
}

void PairDeviceButton::SetText(const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    setDescription(text);
}

// Starts as the ordinary plate colour until the owner assigns another.
LevelmateAndPadButton::LevelmateAndPadButton() : fillColour(GetUIColour(plateColour)) {}

void LevelmateAndPadButton::SetText(const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    setDescription(text);
}

std::pair<juce::Colour, juce::Colour> LevelmateAndPadButton::PlateColours(bool down) const
{
    return darkeningPlate(fillColour, down, 0.1f);
}

std::pair<juce::Colour, juce::Colour> OutputRoutButton::PlateColours(bool down) const
{
    return darkeningPlate(GetUIColour(plateColour), down, 0.4f);
}

ConfigurePadsButton::ConfigurePadsButton() : TilePlateButton(14.0f) {}

std::pair<juce::Colour, juce::Colour> ConfigurePadsButton::PlateColours(bool down) const
{
    // Both states are lighter than the plate colour; pressing brightens less, which reads as
    // darkening.
    const auto top = GetUIColour(plateColour).brighter(down ? 0.2f : 0.4f);
    return { top, top.darker(0.2f) };
}
