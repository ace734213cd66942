// The calling mode's hosting control of a source's processing tab.
//
// Stand-in: it keeps the constructor and the mode property the tab uses;
// shown or not, it is empty and transparent to the mouse. It binds nothing
// on the console, has no "Enable Hosting" button, join code, QR code or
// labels, and its refresh does nothing.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "records/ShellViewTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SyncMultiClient;

class SIPHostControl : public juce::Component
{
public:
    enum class Mode : int
    {
        off = 0,
        hosting = 1
    };

    SIPHostControl(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& callingPages,
                   sigslot::signal_st<bool>& openCallingSettings)
    {
        juce::ignoreUnused(client, callingPages, openCallingSettings);
        setOpaque(false);
        setInterceptsMouseClicks(false, false);
    }

    // Shows nothing, whatever the mode.
    void Refresh() {}

    Property_Base<Mode> mode { Mode::hosting };
};
