// The outlined text button of the calling settings' choice rows and the
// quick-dial pad page: a rounded outline and its text, both darkened while
// held. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SipButton final : public juce::Button
{
public:
    SipButton();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // What the button shows; its owner sets it and repaints.
    juce::String text;
};
