// The instrument switch of a combo input: the jack picture beside an ON/OFF
// switch that sets the microphone type to instrument (1), or from
// instrument to condenser (3). It follows the type; the switch is cyan for
// the instrument and pink otherwise. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OnOffButton;

// The instrument jack (15 x 36, white), as the switch and the streaming
// console's instrument tile show it.
std::unique_ptr<juce::Drawable> instrumentJackPicture();

class InstToggle : public juce::Component
{
public:
    // type is an InputComboType value; it must outlive the row.
    explicit InstToggle(Property_Base<int>& type);
    ~InstToggle() override;

    void OnModeChanged(int type);
    void paint(juce::Graphics& g) override;
    void resized() override;

    Property_Base<bool> state { false };
    std::unique_ptr<juce::Drawable> picture; // 15 x 36
    juce::Rectangle<int> pictureArea;
    std::unique_ptr<OnOffButton> toggle;

private:
    sigslot::scoped_connection typeConnection;
};
