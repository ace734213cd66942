// The base of the popups' content stand-ins: a component that fills its
// bounds with one dark grey and draws nothing else, so that a popup shows
// where its content lies until the content's own page is built.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class StandInContent : public juce::Component
{
public:
    static constexpr juce::uint32 fillColour = 0xff212121;

    explicit StandInContent(const juce::String& name) : juce::Component(name) {}

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(fillColour)); }
};
