// The colour pickers' sliders: a strip of colour swatches with a round thumb
// in the colour under it. `colours` is what the owner maps slider values to.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ColorsSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ColorsSliderLookAndFeel();

    // Types 0 to 6: that type's own colour, then the twelve common ones;
    // any other type: the twelve alone.
    void SetColourType(int type);

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    int numColours = 0;
    int colourType = -1;
    // An owner may fill it itself and set numColours to match; a count
    // beyond the list draws only the listed ones, an empty list nothing.
    std::vector<juce::Colour> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColorsSliderLookAndFeel)
};
