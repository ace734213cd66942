// The video console's device configuration tab: network, outputs, system.
//
// Stand-in: it shows nothing of the console; it keeps what it is given.
#pragma once

#include "common/Property.h"
#include "records/ShellViewTypes.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class LumaraDeviceConfig final : public juce::Component
{
public:
    LumaraDeviceConfig(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                       Property_Base<LumaraUIMode>& uiMode, Property_Base<unsigned char>& licencesRequest)
        : session(session), target(target), uiMode(uiMode), licencesRequest(licencesRequest)
    {
    }

    OrvaneSession& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<LumaraUIMode>& uiMode;
    Property_Base<unsigned char>& licencesRequest;
};
