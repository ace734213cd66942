// The video console's stream profiles tab.
//
// Stand-in: it shows nothing of the console; it keeps what it is given.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class LumaraStreamProfiles final : public juce::Component
{
public:
    LumaraStreamProfiles(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                         Property_Base<LumaraUIMode>& uiMode)
        : session(session), target(target), uiMode(uiMode)
    {
    }

    OrvaneSession& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<LumaraUIMode>& uiMode;
};
