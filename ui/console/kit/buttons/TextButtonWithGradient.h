// A text button on a rounded face shaded from `firstColour` (top) to
// `secondColour` (foot); the face follows both properties and does not
// change while pressed. Message thread.
#pragma once

#include "common/Property.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TextButtonWithGradient : public juce::TextButton
{
public:
    explicit TextButtonWithGradient(const juce::String& text);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    Property_Base<juce::Colour> firstColour, secondColour;

private:
    sigslot::scoped_connection firstConnection, secondConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextButtonWithGradient)
};
