// A receiver's fine output gain: the step 0 ... 10 ((3 v - 30) dB) in large
// digits with "dB" under it, a minus zone left of the middle and a plus zone
// right of it, both repeating while held. The page sets fineGain to show the
// unit's value and writes the unit from its changed signal; set's equality
// test ends the echo. Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "records/WirelessTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ColouredDrawableButton;

class WirelessFineGainButton final : public juce::Component, private juce::Button::Listener
{
public:
    explicit WirelessFineGainButton(Clock& clock = systemClock());
    ~WirelessFineGainButton() override;

    Property_Base<WirelessDeviceTypes::OutputFineGain> fineGain { WirelessDeviceTypes::OutputFineGain(10) };

    // "-30" ... "0" for the steps 0 ... 10, empty for any other.
    static juce::String stepText(int step);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    ColouredDrawableButton& getMinusButton() { return *minusButton; }
    ColouredDrawableButton& getPlusButton() { return *plusButton; }
    const juce::Label& getValueLabel() const { return valueLabel; }
    const juce::Label& getMinusSignLabel() const { return minusSignLabel; }

private:
    void buttonClicked(juce::Button* b) override;
    void ShowFineGain(WirelessDeviceTypes::OutputFineGain step);

    juce::Label valueLabel;
    juce::Label minusSignLabel;
    juce::Label unitLabel;
    std::unique_ptr<ColouredDrawableButton> minusButton;
    std::unique_ptr<ColouredDrawableButton> plusButton;
    sigslot::scoped_connection shown;
};
