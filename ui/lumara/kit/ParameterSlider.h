// A captioned horizontal slider with a percentage box, bound to value: the
// slider and the box follow value, and a move of the slider sets it (an
// unchanged value sends nothing). Inverted, the slider shows the negated
// value. The box shows the percentage of the range unclamped ("120", "-20"),
// the slider stays at its end. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class ParameterSlider final : public juce::Component, private juce::Slider::Listener
{
public:
    // steps: intervals over the range, 0 a continuous slider. A range with
    // minimum not below maximum (or not finite) becomes minimum to minimum + 1.
    ParameterSlider(const juce::String& name, std::uint64_t steps, bool inverted, float minimum, float maximum);
    ~ParameterSlider() override;

    Property_Base<float> value { 0.0f };

    void resized() override;

    juce::Slider& getSlider() { return slider; }
    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getValueBox() { return valueBox; }

private:
    void OnValueChanged(float v);
    void sliderValueChanged(juce::Slider*) override;

    juce::Label nameLabel;
    juce::Slider slider;
    juce::Label valueBox;
    float minimum, maximum;
    const bool inverted;
    sigslot::scoped_connection valueConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterSlider)
};
