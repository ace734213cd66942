// Round buttons of the console settings: a disc in the on or off colour, a
// grey ring and a shaded face with an optional icon fitted into its middle.
// Owners set the public members and repaint. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceConfigButton : public juce::Button
{
public:
    DeviceConfigButton();

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Rectangle<float> outerArea, ringArea, faceArea, iconArea;
    juce::Colour onColour;
    juce::Colour offColour;
    bool isOn = false;
    std::unique_ptr<juce::Drawable> icon;
    juce::Point<float> iconSize; // the icon's own width and height

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceConfigButton)
};

// A round button that selects a setting: a click sets `selected` (never
// clears it), and `isOn` follows `selected`.
class DeviceConfigPropertyButton : public DeviceConfigButton
{
public:
    DeviceConfigPropertyButton();

    Property_Base<bool> selected { false };

private:
    sigslot::scoped_connection selectedConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeviceConfigPropertyButton)
};
