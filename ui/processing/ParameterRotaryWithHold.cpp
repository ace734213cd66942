/*
 * Times a press: mouseDown starts the timer, and a release or a far enough drag stops it before it
 * can fire.
 */
#include "ui/processing/ParameterRotaryWithHold.h"

ParameterRotaryWithHold::ParameterRotaryWithHold(const juce::String& name, const juce::String& unitText, float min,
                                                 float max, Clock& clock)
    : ParameterRotary(name, unitText, 0, min, max), holdTimer(clock, [this] { timerCallback(); })
{
}

void ParameterRotaryWithHold::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    ParameterRotary::mouseDown(e);
    holdTimer.start(holdMs);
}

void ParameterRotaryWithHold::mouseDrag(const juce::MouseEvent& e)
{
    ParameterRotary::mouseDrag(e);
    // Distance is measured from the press point: at 5 px the hold runs on, at 6 it is off for the
    // rest of this press, since only mouseDown starts the timer.
    if (e.getDistanceFromDragStart() >= moveLimitPx)
        holdTimer.stop();
}

void ParameterRotaryWithHold::mouseUp(const juce::MouseEvent& e)
{
    holdTimer.stop();
    ParameterRotary::mouseUp(e);
}

void ParameterRotaryWithHold::timerCallback()
{
    // Stopped before the signal goes out, so one press reports one hold at most.
    holdTimer.stop();
    onHold();
}

std::unique_ptr<ParameterRotaryWithHold> MakeParameterRotaryWithHold(const juce::String& name, const juce::String& unit,
                                                                     float minimum, float maximum, Clock& clock)
{
    return std::make_unique<ParameterRotaryWithHold>(name, unit, minimum, maximum, clock);
}
