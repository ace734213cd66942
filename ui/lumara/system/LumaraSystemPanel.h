// The video console's system page: date and time, storage, USB role,
// Bluetooth, information.
//
// Stand-in: of its sections only the Bluetooth page is built, switched on
// while the page shows on that section; it keeps its sub-page in mode, shows
// itself while active and leaves the licences request alone. Message thread
// only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/lumara/system/LumaraBluetoothPanel.h"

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
        : session(session), target(target), licencesRequest(licencesRequest), bluetoothPanel(session, target)
    {
        addChildComponent(bluetoothPanel);
        activeConnection = active.changed.connect([this](bool a) {
            SwitchSections();
            setVisible(a);
        });
        modeConnection = mode.changed.connect([this](Mode) { SwitchSections(); });
    }

    // The sub-page shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::DateTime };
    // True while the page is the tab's shown one.
    Property_Base<bool> active { false };

    Session& session;
    Property_Base<BaseSessionInfo::UID>& target;
    Property_Base<unsigned char>& licencesRequest;

    void resized() override { bluetoothPanel.setBounds(getLocalBounds()); }
    LumaraBluetoothPanel& getBluetoothPanel() { return bluetoothPanel; }

private:
    void SwitchSections() { bluetoothPanel.active.set(active.get() && mode.get() == Mode::Bluetooth); }

    LumaraBluetoothPanel bluetoothPanel;
    sigslot::scoped_connection activeConnection, modeConnection;
};
