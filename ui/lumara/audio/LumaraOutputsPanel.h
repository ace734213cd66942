// The video console's audio outputs page: headphones, monitor, multitrack,
// HDMI output.
//
// Stand-in: it keeps its sub-page in mode, shows itself while active and
// draws nothing; it binds to no console. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

class LumaraOutputsPanel final : public juce::Component
{
public:
    enum class Mode
    {
        Headphones = 1,
        Monitor = 2,
        Multitrack = 3,
        HDMIOutput = 4
    };

    LumaraOutputsPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target) : session(session), target(target)
    {
        activeConnection = active.changed.connect([this](bool a) { setVisible(a); });
    }

    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::Headphones };
    // True while the page is the tab's shown one.
    Property_Base<bool> active { false };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;

private:
    sigslot::scoped_connection activeConnection;
};
