// The robot type knob of three positions: a ring and a red pointer that
// snaps to the start, the middle or the end of the range. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class RobotLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RobotLookAndFeel();
    ~RobotLookAndFeel() override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider& slider) override;

    // The angle the pointer shows: start, middle or end of the range by the
    // nearest quarter point; angles outside the range as they are.
    static float snappedAngle(float angle, float startAngle, float endAngle);

    std::unique_ptr<juce::Drawable> ringImage;
    std::unique_ptr<juce::Drawable> capImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RobotLookAndFeel)
};
