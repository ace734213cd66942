// The console user interface's small close button; onClick is its action.
//
// Stand-in: it fills its bounds dark grey and draws no cross.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CloseWindowButton final : public juce::Button
{
public:
    CloseWindowButton() : juce::Button("CloseWindowButton") {}

    void paintButton(juce::Graphics& g, bool, bool) override { g.fillAll(juce::Colour(0xff212121)); }
};
