// A small number field: dragged up or down, turned with the wheel, or
// (where its owner makes it editable) double-clicked and typed into. The
// owner connects to `value` to write its setting and sets it to show the
// console's. Message thread only.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Whether typed text is a plain decimal number: digits and at most one ".",
// nothing else (no sign, no comma, no other script's digits).
bool IsValidNumberText(const juce::String& text);

class DraggableValueLabel : public juce::Label
{
public:
    // Drags and the wheel keep the value within minimum..maximum; a value
    // the owner sets is shown as it is.
    DraggableValueLabel(const juce::String& name, float minimum, float maximum);
    ~DraggableValueLabel() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    Property_Base<float> value { 0.0f };
    const float minimum, maximum;
    float wheelStep = 0.1f;
    int decimalPlaces = 1;
    float dragStartValue = 0.0f;
    const juce::String name;
    // What the editor accepts, read each time it opens.
    int typedLengthLimit = 3;
    juce::String allowedTypedCharacters { "01234567890." };

private:
    void show(float v);
    float clamped(float v) const;

    sigslot::scoped_connection valueLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DraggableValueLabel)
};
