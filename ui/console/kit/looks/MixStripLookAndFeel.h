// The custom mix strips' vertical faders: a black track, the anchor mark, a
// blue stretch between mark and cap while the mix is linked, and a cap.
// Reads its fader's two properties at every paint. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // anchor: 0 to 1 from the bottom of the track. Both outlive this.
    MixStripLookAndFeel(Property_Base<float>& anchor, Property_Base<bool>& linked);

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius(juce::Slider& slider) override;

    Property_Base<float>& anchor;
    Property_Base<bool>& linked;
};
