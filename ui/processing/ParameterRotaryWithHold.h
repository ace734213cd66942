// A rotary that also reports a press held still for 500 ms (within 6 px).
// The hold timer runs only while a press is held. Message thread only.
#pragma once

#include "common/Clock.h"
#include "ui/processing/ParameterRotary.h"

class ParameterRotaryWithHold : public ParameterRotary
{
public:
    ParameterRotaryWithHold(const juce::String& name, const juce::String& unit, float minimum, float maximum,
                            Clock& clock = systemClock());

    // Once per press, when it has been held long enough.
    sigslot::signal_st<> onHold;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    static constexpr int holdMs = 500;
    static constexpr int moveLimitPx = 6;

private:
    void timerCallback();

    ClockTimer holdTimer;
};

std::unique_ptr<ParameterRotaryWithHold> MakeParameterRotaryWithHold(const juce::String& name, const juce::String& unit,
                                                                     float minimum, float maximum,
                                                                     Clock& clock = systemClock());
