// Stand-in for the calling pages' button until they build it: draws only
// the rounded outline and its text; no states, no look of its own beyond
// that. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SipButton final : public juce::Button
{
public:
    SipButton();
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // Set by the owner before repainting.
    juce::String text;
};
