// The channel processing page's macro knobs: a dark disc with a value ring
// and a shaded face; and the page's text-button font. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ASLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ASLookAndFeel();

    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider& slider) override;

    float buttonFontHeight = 22.0f; // a point height
    bool showValueArc = true;
    juce::Colour valueArcColour;
};
