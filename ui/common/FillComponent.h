// A component that only fills its bounds with one colour: a plain rectangle,
// a rectangle with rounded corners, or an ellipse. Separators, rules, covers
// and the main window's dimmer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FillComponent : public juce::Component
{
public:
    enum Style : int
    {
        rectangle = 0,
        roundedRectangle = 1,
        ellipse = 2,
    };

    // An unknown style fills like a plain rectangle; the corner size counts
    // only for rounded corners.
    FillComponent(juce::Colour colour, int style, float cornerSize);

    void paint(juce::Graphics& g) override;

    void setColour(juce::Colour c);
    juce::Colour getColour() const { return colour; }
    int getStyle() const { return style; }

private:
    juce::Colour colour;
    int style;
    float cornerSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FillComponent)
};
