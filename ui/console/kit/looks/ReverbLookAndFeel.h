// The reverb and echo controls' knobs in three sizes: the knob picture turned
// to the value, with a white pointer from its rim. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ReverbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit ReverbLookAndFeel(int knobStyle);
    ~ReverbLookAndFeel() override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider& slider) override;

    std::unique_ptr<juce::Drawable> knobImage;
    int knobStyle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReverbLookAndFeel)
};
