// The video console's auto-switching tab.
//
// Stand-in: it shows nothing of the console; it keeps what it is given and
// its active flag.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class OrvaneSession;

class LumaraAutoSwitching final : public juce::Component
{
public:
    LumaraAutoSwitching(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                        ApplicationSettings& settings)
        : session(session), target(target), settings(settings)
    {
    }

    // The tab is the page's current one.
    Property_Base<bool> active { false };

    OrvaneSession& session;
    Property_Base<BaseSessionInfo::UID>& target;
    ApplicationSettings& settings;
};
