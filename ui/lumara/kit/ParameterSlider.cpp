/*
 * Maps one float property onto a slider and a percentage text, and slider moves back onto the
 * property. Both directions negate when inverted, so minimum and maximum describe the slider's
 * side, not value's. OnValueChanged updates the slider silently, which ends the round trip that
 * sliderValueChanged starts.
 */
#include "ui/lumara/kit/ParameterSlider.h"

#include "ui/lumara/kit/LumaraFont.h"

#include <algorithm>
#include <cmath>
#include <limits>

ParameterSlider::ParameterSlider(const juce::String& name, std::uint64_t steps, bool inv, float min, float max)
    : minimum(std::isfinite(min) ? min : 0.0f), maximum(max), inverted(inv)
{
    // JUCE asserts on (and divides by) an empty range.
    if (!std::isfinite(maximum) || !(maximum > minimum))
        maximum = minimum + 1.0f;
    nameLabel.setText(name, juce::dontSendNotification);
    nameLabel.setBorderSize(juce::BorderSize<int>(0));
    nameLabel.setFont(GetLumaraFont(16.0f));
    addAndMakeVisible(nameLabel);

    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // A range of 0 to 1 with 100 steps gives an interval of 0.01; 0 steps give interval 0, which
    // JUCE takes as continuous.
    const double interval = steps > 0 ? (static_cast<double>(maximum) - minimum) / static_cast<double>(steps) : 0.0;
    slider.setRange(minimum, maximum, interval);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
    slider.setColour(juce::Slider::backgroundColourId, juce::Colour(0xff2c2c2c));
    slider.setColour(juce::Slider::trackColourId, juce::Colour(0xff1fef81));
    slider.setScrollWheelEnabled(false);
    slider.addListener(this);
    addAndMakeVisible(slider);

    valueBox.setBorderSize(juce::BorderSize<int>(0));
    valueBox.setFont(GetLumaraFont(16.0f));
    valueBox.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(valueBox);

    valueConnection = value.changed.connect([this](float v) { OnValueChanged(v); });
    // The connection reports later changes, so the first display is made by hand.
    OnValueChanged(value.get());
}

ParameterSlider::~ParameterSlider()
{
    slider.removeListener(this);
}

void ParameterSlider::OnValueChanged(float v)
{
    float s = inverted ? -v : v;
    // Not a number reads as the range's start, an infinity as its end.
    if (std::isnan(s))
        s = minimum;
    else if (std::isinf(s))
        s = s > 0 ? maximum : minimum;
    // Without notification, as the slider limits and snaps what it is given: in a range of 0 to 1,
    // a value of 1.2 would otherwise come back as 1 and overwrite value.
    slider.setValue(s, juce::dontSendNotification);
    // Rounded to a thousandth first: float noise must not truncate 20 to 19.
    const float percentage = std::round((s - minimum) / (maximum - minimum) * 100000.0f) / 1000.0f;
    // Half the int range leaves room for float rounding; the largest int itself would round up to
    // 2^31 as a float and overflow the cast below.
    const float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    valueBox.setText(juce::String(static_cast<int>(std::clamp(percentage, -limit, limit))), juce::dontSendNotification);
}

void ParameterSlider::sliderValueChanged(juce::Slider*)
{
    const auto v = static_cast<float>(slider.getValue());
    value.set(inverted ? -v : v);
}

void ParameterSlider::resized()
{
    const int w = getWidth();
    int remaining = getHeight();
    // Height is handed out from the top: 42 pixels fit all (18 + 6 + 18), while 20 leave the
    // caption 18, the gap 2 and the slider row none.
    const int labelHeight = std::min(remaining, 18);
    nameLabel.setBounds(0, 0, w, labelHeight);
    remaining -= labelHeight;
    const int gap = std::min(remaining, 6);
    remaining -= gap;
    const int rowHeight = std::min(remaining, 18);
    const int rowY = labelHeight + gap;
    const int box = std::min(w, 29);
    valueBox.setBounds(w - box, rowY, box, rowHeight);
    // At a width of 200 the box starts at 171 and the slider runs from -7 to 178, 7 pixels past
    // its column on either side.
    slider.setBounds(-7, rowY, (w - box) + 14, rowHeight);
}
