// The audio mixer's panel of the recording and stream outputs.
//
// Stand-in: it shows nothing of the console; it keeps what it is given.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

class RecStreamViewPanel final : public juce::Component
{
public:
    RecStreamViewPanel(Session& session, Property_Base<BaseSessionInfo::UID>& device) : session(session), device(device)
    {
    }

    Session& session;
    Property_Base<BaseSessionInfo::UID>& device;
};
