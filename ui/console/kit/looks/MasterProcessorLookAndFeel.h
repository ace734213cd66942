// The master-bus processors' knobs: a lime ring growing from the start of
// the range under the knob picture, turned to the value. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MasterProcessorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MasterProcessorLookAndFeel();
    ~MasterProcessorLookAndFeel() override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider& slider) override;

    std::unique_ptr<juce::Drawable> knobImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MasterProcessorLookAndFeel)
};
