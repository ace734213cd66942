// Stand-in for the calling display that fills the input setup page while
// the selected channel's source is a calling source. It only takes its
// arguments and fills nothing: it binds no call slot, shows no picture,
// buttons or gain control and opens no calling page.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

class SyncMultiClient;
struct ProcessingProperties;

class SIPCallingDisplay : public juce::Component
{
public:
    SIPCallingDisplay(SyncMultiClient& client, Property_Base<SIPUtils::SIPNavigation>& navigation,
                      sigslot::signal_st<bool>& openCalling, Property_Base<int>& callSlot, ProcessingProperties& model)
    {
        juce::ignoreUnused(client, navigation, openCalling, callSlot, model);
        setOpaque(false);
    }
};
