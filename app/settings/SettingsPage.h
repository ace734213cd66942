// The right-hand area that shows the settings of one device: one page per
// device family, the one for the current device's kind visible, with its
// title line and firmware section. Its right-hand panel builds it and keeps
// currentDevice equal to the settings-page device.
//
// Stand-in: it holds no pages, title or firmware section and draws nothing;
// it takes only the session of the references the pages will need.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class SettingsPage final : public juce::Component
{
public:
    explicit SettingsPage(OrvaneSession& session) : session(session) { setInterceptsMouseClicks(false, false); }

    // The device whose settings are shown; no device: unit -1, kind 0.
    Property_Base<BaseSessionInfo::UID> currentDevice;

private:
    OrvaneSession& session;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsPage)
};
