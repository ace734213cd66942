// The console windows' close button: a dark rounded square with a white X,
// faded while held or while it or a parent is disabled. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CloseWindowButton : public juce::Button
{
public:
    CloseWindowButton();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CloseWindowButton)
};
