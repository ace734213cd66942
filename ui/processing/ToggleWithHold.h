// The processing family's round on/off button: a tap and a 500 ms hold are
// two signals, and the button never changes its own toggle state (its owner
// sets it). The hold timer runs only while a press is held. Message thread
// only.
#pragma once

#include "common/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ToggleWithHold : public juce::ToggleButton
{
public:
    ToggleWithHold(std::unique_ptr<juce::Drawable> icon, int iconMargin, Clock& clock = systemClock());

    sigslot::signal_st<> onTap;  // released before the hold time
    sigslot::signal_st<> onHold; // held for the hold time

    std::unique_ptr<juce::Drawable> icon;
    int iconMargin;
    juce::Colour onColour { 0xff24ff00 };
    int borderWidth = 3;
    bool held = false;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    static constexpr int holdMs = 500;

private:
    void timerCallback();

    ClockTimer holdTimer;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ToggleWithHold)
};
