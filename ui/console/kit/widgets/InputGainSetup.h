// The gain control of one console input: a "Level" caption, minus and plus
// buttons and the gain in dB between them. It only shows `gain` (plus 22
// while `offsetReadout`) and asks: the buttons emit their requests, the
// owner changes `gain`. Each new readout is announced to screen readers
// while the control shows. Message thread.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PlusMinusButton;

class InputGainSetup : public juce::Component
{
public:
    InputGainSetup();
    ~InputGainSetup() override;

    // Rebuilds the readout for value and announces value in dB.
    void UpdateReadout(int value);

    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> offsetReadout { false };
    Property_Base<int> gain { 0 };
    // The owner's connections must end before the control does.
    sigslot::signal<> decreaseRequested, increaseRequested;
    juce::Label levelLabel;
    juce::AttributedString readout;
    juce::Rectangle<float> readoutArea;
    std::unique_ptr<PlusMinusButton> decreaseButton, increaseButton;
    float readoutFontHeight = 40.0f; // a point height

private:
    sigslot::scoped_connection gainConnection, offsetConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InputGainSetup)
};
