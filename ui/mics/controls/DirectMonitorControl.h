// The direct-monitor switch with its level, raising each change the user makes.
//
// Stand-in: it draws nothing and takes no input; only the signals are there.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DirectMonitorControl final : public juce::Component
{
public:
    sigslot::signal_st<bool> switched;
    sigslot::signal_st<unsigned char> levelChanged;
};
