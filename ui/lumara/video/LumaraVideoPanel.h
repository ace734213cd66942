// The video console's video page: outputs, frame rate, switching, recording.
//
// Stand-in: it keeps its sub-page in mode and draws nothing; it binds to no
// console. Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

class LumaraVideoPanel final : public juce::Component
{
public:
    enum class Mode
    {
        Outputs = 0,
        FrameRate = 1,
        Switching = 2,
        Recording = 3
    };

    LumaraVideoPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target) : session(session), target(target)
    {
    }

    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::Outputs };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
};
