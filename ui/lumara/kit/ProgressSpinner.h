// A small animated ring for work of no measurable progress: while spinning
// the arc grows to a full ring in 8 s and shrinks back in 8 s, the drawing
// turning once every 3 s, stepped by the clock's monotonic time; hidden and
// reset to an empty arc when stopped. Its 50 ms timer runs only while
// spinning. A track colour of alpha 0 draws no ring. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class ProgressSpinner final : public juce::Component
{
public:
    static constexpr int tickMs = 50;

    ProgressSpinner(Clock& clock, juce::Colour arcColour, juce::Colour trackColour);
    ~ProgressSpinner() override;

    Property_Base<bool> spinning { false };

    void paint(juce::Graphics&) override;

    // Radians: the arc's length (0 to 2 pi) and the drawing's turn (0 to 2 pi).
    float getArcLength() const { return arcLength; }
    float getRotation() const { return rotation; }
    bool isTicking() const { return timer.isRunning(); }

private:
    void OnSpinningChanged(bool now);
    void tick();

    Clock& clock;
    const juce::Colour arcColour, trackColour;
    const float thickness = 0.15f;
    float startAngle = 0.0f, arcLength = 0.0f, rotation = 0.0f;
    bool shrinking = false;
    std::int64_t lastTick = 0;
    ClockTimer timer;
    sigslot::scoped_connection spinningConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProgressSpinner)
};
