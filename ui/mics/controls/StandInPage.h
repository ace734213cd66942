// What the microphone and wireless pages built so far share: a page of a
// fixed height of its own that paints the settings page's background. The
// pages' content comes with their own work; until then a page shows nothing
// of its device. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StandInPage : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff212121;

    explicit StandInPage(int height)
    {
        setOpaque(true);
        setSize(0, height);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(backgroundColour)); }
};
