// The receiver's routing chooser window.
//
// Stand-in: it holds what the page gives and reads (routing, show modes,
// whether timecode is on, the confirmation signal) and counts the requests
// to show it; it opens no window and draws nothing yet.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/WirelessTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VesperRoutingPopup
{
public:
    Property_Base<VesperRxTypes::RoutingType> routing { VesperRxTypes::routingSplit };
    // One bit a timecode routing: shown on the receiver.
    Property_Base<unsigned char> showMode { 0 };
    Property_Base<bool> timecodeAvailable { false };
    // The user confirmed the routing and show modes above.
    sigslot::signal_st<> applied;

    // Over owner's window, always on top; brought to the front when shown.
    void showPopupWindow(juce::Component&) { ++shown; }
    void close() {}
    int timesShown() const { return shown; }

private:
    int shown = 0;
};
