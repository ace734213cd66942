// The megaphone "Intensity" knob: the knob picture, its pointer included,
// turned to the value. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MegaPhoneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MegaPhoneLookAndFeel();
    ~MegaPhoneLookAndFeel() override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                          float endAngle, juce::Slider& slider) override;

    std::unique_ptr<juce::Drawable> knobImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MegaPhoneLookAndFeel)
};
