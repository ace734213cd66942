// A knob that turns one full circle, from six o'clock round to six o'clock,
// with a small picture of what it sets over its centre (kinds 0 depth, 1
// sparkle, 2 punch; other kinds none). `value` and the knob follow each
// other both ways; the owner links value with the console and may set the
// inner slider's range and look and feel. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ConfigRotarySlider : public juce::Component, public juce::Slider::Listener
{
public:
    // The picture over the knob: it takes no clicks, so drags reach the knob.
    class ImageOverlay : public juce::Component
    {
    public:
        explicit ImageOverlay(int kind);
        void paint(juce::Graphics& g) override;
        // The picture's longer nominal side spans 42 % of the overlay.
        void resized() override;

        std::unique_ptr<juce::Drawable> image;
        float nominalWidth = 0.0f, nominalHeight = 0.0f;
        juce::Rectangle<float> destination;
    };

    explicit ConfigRotarySlider(int kind);
    ~ConfigRotarySlider() override;

    void sliderValueChanged(juce::Slider* s) override;
    void paint(juce::Graphics&) override {}
    void resized() override;

    Property_Base<unsigned char> value { 0 };
    std::unique_ptr<ImageOverlay> overlay;
    juce::Slider slider;

private:
    void OnValueChanged(unsigned char v);

    sigslot::scoped_connection valueConnection;
};
