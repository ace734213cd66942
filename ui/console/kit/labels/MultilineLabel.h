// A word-wrapping text of the console pages: as many lines as fit (or at
// most `maxLines`), centred by default. Owners set the members and repaint.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MultilineLabel : public juce::Component
{
public:
    MultilineLabel();

    // t is UTF-8; it is the accessible description as well.
    void SetText(const char* t);

    void paint(juce::Graphics& g) override;

    float fontHeight = 16.0f; // a point height; 0 or less draws nothing
    bool bold = false;
    int maxLines = 0; // 0: as many as fit
    juce::Justification justification { juce::Justification::centred };
    juce::String text;
    juce::Colour textColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultilineLabel)
};
