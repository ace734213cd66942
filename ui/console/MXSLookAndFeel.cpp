/*
 * Builds a look-and-feel from a picture it takes ownership of, an off and an on colour pair, two
 * text heights and a centring flag, with a factory for the show selection's fixed set.
 */
#include "ui/console/MXSLookAndFeel.h"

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
    // Palette colours 45 (0xff424242) and 41 (0xffffffff).
    const juce::Colour background(0xff424242);
    const juce::Colour text(0xffffffff);
    // Off and on get the same pair, so these colours don't tell the two states apart.
    auto lookAndFeel = std::make_unique<MXSLookAndFeel>(nullptr, background, text, background, text, 22.0f, 22.0f,
                                                        true);
    // Replaces the 22 passed above as text height; the title keeps its 22.
    lookAndFeel->setTextHeight(14.0f);
    return lookAndFeel;
}
