// The program's look and feel with a vertical two-colour button background,
// taken from the button's properties "gradientTopOnKey"/"gradientBottomOnKey"
// (toggle state on) or "gradientTopOffKey"/"gradientBottomOffKey" (off), each
// an integer ARGB. A missing or zero colour of the pair falls back to the
// plain background. Text is centred on one line, never squeezed.
#pragma once

#include "ui/common/OrvaneLookAndFeel.h"

class LookAndFeelWithGradients : public OrvaneLookAndFeel
{
public:
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // The on or off text colour; alpha 0x80 while disabled, whatever it was.
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
};
