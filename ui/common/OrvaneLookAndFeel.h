// The program's look and feel.
//
// Stand-in: JUCE's V4 look with its dark scheme. The program's colour table,
// fonts and every drawing override are not here yet.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvaneLookAndFeel();
};
