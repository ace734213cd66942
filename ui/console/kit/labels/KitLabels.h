// How the kit's buttons hold their texts: a label that covers the button,
// draws no background, takes no clicks and is left out of the accessibility
// tree (the button carries the text as its description). Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

void makeButtonLabel(juce::Label& label, juce::Justification justification = juce::Justification::centred);

