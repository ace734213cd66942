// The base of the USB interface's and microphones' pages: a page of a
// height of its own, which the settings page keeps when it stacks the
// pages at its own width, opaque in the settings page's background colour
// behind the page's controls. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FixedHeightPage : public juce::Component
{
public:
    static constexpr juce::uint32 backgroundColour = 0xff212121;

    explicit FixedHeightPage(int height)
    {
        setOpaque(true);
        setSize(0, height);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(backgroundColour)); }
};
