// The overlay over the whole window that hosts the processing set-up of the
// USB microphones and the small interface; its shown property sets its
// visibility. Built once by the main component as a hidden child.
//
// Stand-in: it lacks the backdrop and the set-up content.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class AudioSetupOverlay final : public juce::Component
{
public:
    AudioSetupOverlay(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& settingsDevice)
    {
        juce::ignoreUnused(session, settingsDevice);
        setVisible(false);
        shownConnection = shown.changed.connect([this](bool b) { setVisible(b); });
    }

    Property_Base<bool> shown { false };

private:
    sigslot::scoped_connection shownConnection;
};
