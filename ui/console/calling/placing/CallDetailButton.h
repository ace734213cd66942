// The calling pages' value button: a dark rounded field with an outline and
// the value it shows; darkened while held. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SIPUtils {

class CallDetailButton : public juce::Button
{
public:
    CallDetailButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::String text; // the owner repaints after changing it

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CallDetailButton)
};

} // namespace SIPUtils
