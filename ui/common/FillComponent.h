// A component that only fills its bounds with one colour: a plain rectangle,
// a rectangle with rounded corners, or an ellipse. Separators, rules, covers
// and the main window's dimmer. Message thread only.
#pragma once

#include "common/Property.h"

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

    // An unknown style draws nothing; the corner size counts only for
    // rounded corners.
    FillComponent(juce::Colour colour, int style, float cornerSize);

    void paint(juce::Graphics& g) override;

    // The fill; a new value repaints, an equal one does nothing.
    Property_Base<juce::Colour> colour;

    void setColour(juce::Colour c) { colour.set(c); }
    juce::Colour getColour() const { return colour.get(); }
    int getStyle() const { return style; }

private:
    void OnColourChanged(juce::Colour c);

    int style;
    float cornerSize;
    sigslot::scoped_connection colourConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FillComponent)
};
