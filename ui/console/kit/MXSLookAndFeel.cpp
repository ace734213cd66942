/*
 * Keeps the picture, colours, text heights and centring flag of one button style, and offers a
 * ready-made style for show selection.
 */
#include "ui/console/kit/MXSLookAndFeel.h"

#include "ui/common/UIColours.h"

MXSLookAndFeel::MXSLookAndFeel(std::unique_ptr<juce::Drawable> picture, juce::Colour bgOff, juce::Colour txtOff,
                               juce::Colour bgOn, juce::Colour txtOn, float title, float text, bool centre)
    : image(std::move(picture)),
      backgroundOff(bgOff),
      textOff(txtOff),
      backgroundOn(bgOn),
      textOn(txtOn),
      titleHeight(title),
      textHeight(text),
      centred(centre)
{
}

MXSLookAndFeel::~MXSLookAndFeel() = default;

std::unique_ptr<MXSLookAndFeel> MXSLookAndFeel::makeForShowSelect()
{
    const auto background = GetUIColour(45);
    const auto text = GetUIColour(41);
    // The same two colours are passed for off and on, and there is no picture, so this style's
    // colours do not mark the state.
    auto lookAndFeel = std::make_unique<MXSLookAndFeel>(nullptr, background, text, background, text, 22.0f, 22.0f,
                                                        true);
    lookAndFeel->setTextHeight(14.0f);
    return lookAndFeel;
}
