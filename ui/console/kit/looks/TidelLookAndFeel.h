// The streaming console's vertical faders: white marks at the unity point,
// a thin black track and a white cap. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TidelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TidelLookAndFeel() = default;

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};
