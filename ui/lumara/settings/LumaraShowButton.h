// The video-console page's show button: the console's show and the window
// that opens it, greyed while that window is open.
//
// Stand-in: it shows nothing and opens no window; it keeps what it is given.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class LumaraShowButton final : public juce::Component
{
public:
    LumaraShowButton(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& target,
                     Property_Base<bool>& showWindowOpen, Property_Base<juce::String>& sharedText, juce::Font font)
        : session(session), target(target), showWindowOpen(showWindowOpen), sharedText(sharedText), font(font)
    {
    }

    OrvaneSession& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<bool>& showWindowOpen;
    Property_Base<juce::String>& sharedText;
    const juce::Font font;
};
