// The brightness page's horizontal sliders: a dark track, a white value
// track and a silver thumb. Other styles draw nothing. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrightnessConfigLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BrightnessConfigLookAndFeel() = default;

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};
