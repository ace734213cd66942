// The video console's system page: date and time, storage, USB role,
// Bluetooth, information.
//
// Stand-in: it keeps its sub-page in mode, shows itself while active and
// draws nothing; it binds to no console and leaves the licences request
// alone. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Session;

class LumaraSystemPanel final : public juce::Component
{
public:
    enum class Mode
    {
        DateTime = 1,
        Storage = 2,
        UsbRole = 3,
        Bluetooth = 4,
        Info = 5
    };

    LumaraSystemPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                      Property_Base<unsigned char>& licencesRequest)
        : session(session), target(target), licencesRequest(licencesRequest)
    {
        activeConnection = active.changed.connect([this](bool a) { setVisible(a); });
    }

    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::DateTime };
    // True while the page is the tab's shown one.
    Property_Base<bool> active { false };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<unsigned char>& licencesRequest;

private:
    sigslot::scoped_connection activeConnection;
};

// The Bluetooth rune (29 x 42), black where its users recolour it; the
// system tab's "Bluetooth" button and the Bluetooth page share it.
inline constexpr const char* bluetoothIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="29" height="42" viewBox="0 0 29 42">
<path d="M12 0h3l12 11-9 10 9 10-12 11h-3V25L4 33 2 31l10-10L2 11l2-2 8 8zM15 5v13l6-7zM15 24v13l6-6z" fill="#ffffff"/></svg>)";
