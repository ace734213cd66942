/*
 * Flat drawing for scroll bars and text buttons. The two static helpers do the arithmetic, a
 * button's face colour and its caption height, and the drawing methods only fill and write with
 * the results, so nothing is stored between calls.
 */
#include "ui/common/firmware/FirmwareWindowLookAndFeel.h"

#include "ui/common/AppFont.h"

#include <algorithm>

void FirmwareWindowLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                              bool, int thumbStart, int thumbSize, bool, bool)
{
    // The thumb is laid out as for a vertical bar whatever the orientation.
    g.setColour(juce::Colour(firmware_colours::scrollTrack));
    g.fillRoundedRectangle(juce::Rectangle<int>(x, y, width, height).toFloat(), 3.0f);
    g.setColour(juce::Colour(firmware_colours::scrollThumb));
    g.fillRoundedRectangle(juce::Rectangle<int>(x, thumbStart, width, thumbSize).toFloat(), 3.0f);
}

juce::Colour FirmwareWindowLookAndFeel::faceColour(juce::Colour background, bool enabled, bool down)
{
    // The alpha is set to one half, not halved, so a face that was already translucent also ends
    // at 0.5.
    auto colour = enabled ? background : background.withAlpha(0.5f);
    // Dividing by 1.1 takes a channel of 110 to 100; alpha is left out, so a pressed face is no
    // more see-through.
    if (down)
        colour = juce::Colour::fromFloatRGBA(colour.getFloatRed() / 1.1f, colour.getFloatGreen() / 1.1f,
                                             colour.getFloatBlue() / 1.1f, colour.getFloatAlpha());
    return colour;
}

float FirmwareWindowLookAndFeel::captionHeight(int buttonHeight)
{
    // Up to a height of 30 the caption stays at 15; a button 39 high gets 19.5.
    return std::max(15.0f, static_cast<float>(buttonHeight) * 0.5f);
}

void FirmwareWindowLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour& background, bool, bool down)
{
    g.setColour(faceColour(background, button.isEnabled(), down));
    g.fillRoundedRectangle(button.getLocalBounds().toFloat(), 4.0f);
}

void FirmwareWindowLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    // At rest the caption takes textColourOnId and while pressed textColourOffId, so an owner that
    // sets just one of them colours just one of the two states.
    auto colour = button.findColour(down ? juce::TextButton::textColourOffId : juce::TextButton::textColourOnId);
    if (!button.isEnabled())
        colour = colour.withAlpha(0.5f);
    g.setColour(colour);
    g.setFont(getAppFont(1, captionHeight(button.getHeight())));
    // One line at a least scale of 1.0: a caption that is too long is cut short, not squeezed.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
