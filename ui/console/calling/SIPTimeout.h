// Stand-in for the session-expiry warning page of the calling dialog. It
// draws nothing, watches no call slot, offers no extension and never opens
// or closes the dialog; it only holds the warning's place among the pages.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SIPTimeout : public juce::Component
{
public:
    SIPTimeout() { setOpaque(false); }
};
