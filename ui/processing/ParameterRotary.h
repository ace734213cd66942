// The processing family's knobs: a slider over the proportion 0..1 whose
// value property holds the parameter in its own units, converted by the
// subclass's taper, with the parameter's name and value text beside or under
// it. Whoever binds a rotary sets `value` and listens to value.changed.
// Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PointerControl;

class ParameterRotary : public juce::Slider
{
public:
    // labelLayout 1: knob on top, labels centred below; 0: knob at the left,
    // labels left-aligned to its right.
    ParameterRotary(const juce::String& name, const juce::String& unit, int labelLayout, float minimum, float maximum);
    ~ParameterRotary() override;

    Property_Base<float> value;
    float minimum;
    float maximum;
    juce::String unit;

    // Transparent until a creator styles the rotary; repaint after a change.
    juce::Colour baseColour, knobColour, arcColour, trackColour;
    std::unique_ptr<juce::Drawable> icon;

    juce::Label nameLabel;
    juce::Label valueLabel;
    juce::Point<int> pressPosition;
    int labelLayout;

    // Parameter value to knob proportion, within 0..1 (NaN reads as the
    // minimum, an empty range as 0).
    virtual float ToProportion(float v) const;
    // Knob proportion to parameter value.
    virtual float FromProportion(float p) const;
    // The text of the current value.
    virtual juce::String GetValueText() const;

    // Where the drag hides and puts back the pointer (the desktop's by default).
    void setPointerControl(PointerControl& control) { pointer = &control; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void valueChanged() override;

protected:
    // Shows the current value; each subclass's constructor calls it again so
    // its own text shows from the start.
    void OnValueChanged(float newValue);
    // b = (v − min)/(max − min) within 0..1, the value as the texts read it.
    float unitShare(float v) const;
    float shownValue() const;
    void paintArc(juce::Graphics& g, juce::Rectangle<float> knob, float from, float to) const;

private:
    PointerControl* pointer;
    bool pointerHidden = false;
    sigslot::scoped_connection valueLink;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterRotary)
};

// Logarithmic taper, two decimals (times, the de-esser frequency).
class AttackRotary : public ParameterRotary
{
public:
    AttackRotary(const juce::String& name, const juce::String& unit, float minimum, float maximum);
    float ToProportion(float v) const override;
    float FromProportion(float p) const override;
    juce::String GetValueText() const override;

    float decades; // log10(max/min); 0 without a positive range
};

// Square-law taper (ratios).
class RatioRotary : public ParameterRotary
{
public:
    RatioRotary(const juce::String& name, const juce::String& unit, float minimum, float maximum);
    float ToProportion(float v) const override;
    float FromProportion(float p) const override;
};

// Square-law taper; two decimals when the range is under 10, else one.
class FrequencyRotary : public ParameterRotary
{
public:
    FrequencyRotary(const juce::String& name, const juce::String& unit, float minimum, float maximum);
    float ToProportion(float v) const override;
    float FromProportion(float p) const override;
    juce::String GetValueText() const override;
};

// Four detents, whole-number values.
class SlopeRotary : public ParameterRotary
{
public:
    SlopeRotary(const juce::String& name, const juce::String& unit, float minimum, float maximum);
    float FromProportion(float p) const override;
    juce::String GetValueText() const override;
};

// A share shown as a whole percentage.
class HysteresisRotary : public ParameterRotary
{
public:
    HysteresisRotary(const juce::String& name, float minimum, float maximum);
    juce::String GetValueText() const override;
};

// The gate's range law, shown as negative dB; `inverted` picks the law.
class GateRangeRotary : public ParameterRotary
{
public:
    GateRangeRotary(const juce::String& name, const juce::String& unit, bool inverted, float minimum, float maximum);
    float ToProportion(float v) const override;
    float FromProportion(float p) const override;
    juce::String GetValueText() const override;

    // Picks the law and shows the value by it.
    void SetInverted(bool now);
    bool inverted;
};

// 0..100 shown as "C" or a left or right share, with an arc from the centre.
class PanRotary : public ParameterRotary
{
public:
    explicit PanRotary(const juce::String& name);
    void paint(juce::Graphics& g) override;
    juce::String GetValueText() const override;
};

std::unique_ptr<ParameterRotary> MakeParameterRotary(const juce::String& name, const juce::String& unit, float minimum,
                                                     float maximum);
std::unique_ptr<AttackRotary> MakeAttackRotary(const juce::String& name, const juce::String& unit, float minimum,
                                               float maximum);
std::unique_ptr<RatioRotary> MakeRatioRotary(const juce::String& name, const juce::String& unit, float minimum,
                                             float maximum);
std::unique_ptr<FrequencyRotary> MakeFrequencyRotary(const juce::String& name, const juce::String& unit, float minimum,
                                                     float maximum);
std::unique_ptr<SlopeRotary> MakeSlopeRotary(const juce::String& name, const juce::String& unit, float minimum,
                                             float maximum);
std::unique_ptr<GateRangeRotary> MakeGateRangeRotary(const juce::String& name, const juce::String& unit, bool inverted,
                                                     float minimum, float maximum);
std::unique_ptr<HysteresisRotary> MakeHysteresisRotary(const juce::String& name, float minimum, float maximum);
std::unique_ptr<PanRotary> MakePanRotary(const juce::String& name);
