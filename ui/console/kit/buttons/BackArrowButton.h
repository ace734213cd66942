// The console windows' back button: a dark rounded square with a white
// chevron pointing left; lighter face and greyer arrow while held. Message
// thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BackArrowButton : public juce::Button
{
public:
    BackArrowButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BackArrowButton)
};
