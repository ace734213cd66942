// Stand-in for the calling dialog's hosting page. It draws nothing, shows
// neither the console's code nor a join address or QR code, and switches no
// hosting; it only holds the hosting page's place among the pages.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SIPHostingPage : public juce::Component
{
public:
    SIPHostingPage() { setOpaque(false); }
};
