// An input's level: a slider with its value, raising the level the user sets.
//
// Stand-in: it draws nothing and takes no input; only the signal is there.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InputLevelControl final : public juce::Component
{
public:
    // input: 0 for a unit's only input, else 1 or 2.
    explicit InputLevelControl(int input) : input(input) {}

    // The level the user set.
    sigslot::signal_st<unsigned char> levelChanged;
    const int input;
};
