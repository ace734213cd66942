// A switch that shows a boolean it does not write: "ON" on its on colour,
// "OFF" on grey. The owner writes `state` from onClick; the button follows
// the property. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class OnOffButton : public juce::Button
{
public:
    // state must outlive the button.
    explicit OnOffButton(Property_Base<bool>& state);

    // The on face becomes c at the top, c darkened at the foot; the yellow
    // one takes dark text.
    void SetColour(juce::Colour c);
    // The label for on or off; the slot on state.
    void UpdateState(bool on);

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    Property_Base<bool>& state;
    float cornerSize = 4.6f;
    float fontHeight = 16.0f;
    bool isYellow = false;
    int gradientNumber = 6;
    juce::ColourGradient onGradient;
    juce::Label label;

private:
    // The on face is rebuilt for the bounds at each layout, so a button
    // sized after construction is not drawn with a degenerate gradient.
    void buildOnGradient();

    std::optional<juce::Colour> ownOnColour;
    sigslot::scoped_connection stateConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnOffButton)
};
