/*
 * Draws a button's background as a vertical gradient when the button carries both colours for its
 * toggle state, and otherwise leaves it to the base class. The text follows the same toggle state.
 * Both read the button afresh at each paint, so nothing is stored here.
 */
#include "ui/common/LookAndFeelWithGradients.h"

#include "ui/common/StyleKeys.h"

void LookAndFeelWithGradients::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const bool on = button.getToggleState();
    const auto& properties = button.getProperties();
    const auto top = properties[juce::Identifier(on ? StyleKeys::gradientTopOnKey : StyleKeys::gradientTopOffKey)];
    const auto bottom =
        properties[juce::Identifier(on ? StyleKeys::gradientBottomOnKey : StyleKeys::gradientBottomOffKey)];

    // A missing property is a void var, which converts to false just as 0 does.
    if (!static_cast<bool>(top) || !static_cast<bool>(bottom))
    {
        OrvaneLookAndFeel::drawButtonBackground(g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                                shouldDrawButtonAsDown);
        return;
    }

    const auto w = static_cast<float>(button.getWidth());
    const auto h = static_cast<float>(button.getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return; // a gradient over no height has no direction

    const auto argb = [](const juce::var& v) {
        // Through int64 first, so an ARGB held as a negative int keeps its bits: -16777216 becomes
        // 0xff000000.
        return juce::Colour(static_cast<juce::uint32>(static_cast<juce::int64>(v)));
    };
    g.setGradientFill(juce::ColourGradient(argb(top), 0.0f, 0.0f, argb(bottom), 0.0f, h, false));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 4.0f);
}

void LookAndFeelWithGradients::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    auto colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId);
    if (!button.isEnabled())
        colour = colour.withAlpha(juce::uint8 { 0x80 });

    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(colour);
    // The minimum scale of 1.0 forbids squeezing, so text too wide for the button ends in an
    // ellipsis.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
