// The input tiles' switch rows: a caption area on the left and an ON/OFF
// switch in the rightmost 78 pixels (all of a narrower row). A click
// inverts `state`; the owner links state to what it switches. The switch
// takes the source's colour from the colour signal. Message thread.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OnOffButton;

class ConfigToggleBase : public juce::Component
{
public:
    // colour must outlive the row.
    explicit ConfigToggleBase(sigslot::signal_st<juce::Colour>& colour);
    ~ConfigToggleBase() override;

    void SetColour(juce::Colour c);
    void resized() override;

    Property_Base<bool> state { false };
    std::unique_ptr<OnOffButton> toggle;
    juce::Rectangle<int> captionArea;

private:
    sigslot::scoped_connection colourConnection;
};

// "P48", the phase flip and "Pad": a caption beside the switch.
class MicConfigToggle : public ConfigToggleBase
{
public:
    MicConfigToggle(sigslot::signal_st<juce::Colour>& colour, const juce::String& caption);

    void resized() override;

    juce::Label caption;
};

namespace switch_rows {
// The switch's part of a row w wide and h high, and what is left of it.
juce::Rectangle<int> switchArea(juce::Rectangle<int> row);
juce::Rectangle<int> restArea(juce::Rectangle<int> row);
// Sets up a row's switch: point height 16, laid out again.
void setUpSwitch(OnOffButton& toggle);
} // namespace switch_rows
