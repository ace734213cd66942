// The console user interface's back-arrow button; onClick is its action.
//
// Stand-in: it fills its bounds dark grey and draws no arrow.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BackArrowButton final : public juce::Button
{
public:
    BackArrowButton() : juce::Button("BackArrowButton") {}

    void paintButton(juce::Graphics& g, bool, bool) override { g.fillAll(juce::Colour(0xff212121)); }
};
