// A small stepper for an integer setting of a wireless unit: the value in
// large digits with a unit text under it, the left half lowering it and the
// right half raising it by one, both repeating while held. The owner
// connects value to the unit both ways; a value set from outside is shown
// unclamped. A disabled control shows only its tile. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ColouredDrawableButton;

class WirelessVolumeButton final : public juce::Component, private juce::Button::Listener
{
public:
    WirelessVolumeButton(const juce::String& unitText, int maximum, Clock& clock = systemClock());
    ~WirelessVolumeButton() override;

    Property_Base<int> value { 0 };
    const int minimum = 0;
    const int maximum;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    ColouredDrawableButton& getMinusButton() { return *minusButton; }
    ColouredDrawableButton& getPlusButton() { return *plusButton; }
    const juce::Label& getValueLabel() const { return valueLabel; }

private:
    void buttonClicked(juce::Button* b) override;
    void OnValueChanged(int v);

    juce::Label unitLabel;
    juce::Label valueLabel;
    std::unique_ptr<ColouredDrawableButton> minusButton;
    std::unique_ptr<ColouredDrawableButton> plusButton;
    sigslot::scoped_connection shown;
};
