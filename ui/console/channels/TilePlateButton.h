// The input tiles' text buttons: a centred label on a rounded plate whose
// gradient runs from a top colour to a darker foot. They carry no logic:
// the owning tile sets the text and onClick. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

class TilePlateButton : public juce::Button
{
public:
    // The label's point height.
    explicit TilePlateButton(float fontHeight = 18.5f);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // The plate's top and foot colours for the down state.
    virtual std::pair<juce::Colour, juce::Colour> PlateColours(bool down) const;

    juce::Label label;
};

// "Pair New Device" and "Unpair" on the wireless tiles.
class PairDeviceButton : public TilePlateButton
{
public:
    // Sets the label and the accessible description.
    void SetText(const juce::String& text);
};

// The Levelmate or pad switch of a wireless transmitter; the owner sets
// fillColour to show the state.
class LevelmateAndPadButton : public TilePlateButton
{
public:
    LevelmateAndPadButton();
    void SetText(const juce::String& text);
    std::pair<juce::Colour, juce::Colour> PlateColours(bool down) const override;

    juce::Colour fillColour;
};

// "Output Routing" on the digital tiles: pressed it darkens more.
class OutputRoutButton : public TilePlateButton
{
public:
    std::pair<juce::Colour, juce::Colour> PlateColours(bool down) const override;
};

// The pads display's configure button: a lighter plate, a smaller text.
class ConfigurePadsButton : public TilePlateButton
{
public:
    ConfigurePadsButton();
    std::pair<juce::Colour, juce::Colour> PlateColours(bool down) const override;
};
