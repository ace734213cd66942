// The video console's system page: date and time, storage, Bluetooth and
// device information, one section at a time. The page binds to no console:
// it switches exactly the chosen section on while the page is shown, and a
// section binds itself to the selected console only while on. The sections
// are declared in LumaraSystemSections.h. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LumaraBluetoothPanel;
class Session;

class LumaraSystemPanel final : public juce::Component
{
public:
    // Any other value switches every section off.
    enum class Mode
    {
        None = 0,
        DateTime = 1,
        Storage = 2,
        UsbRole = 3, // no section of its own
        Bluetooth = 4,
        Info = 5
    };

    class TimeAndDatePanel;
    class StoragePanel;
    class InfoPanel;

    LumaraSystemPanel(Session& session, Property_Base<BaseSessionInfo::UID>& target,
                      Property_Base<unsigned char>& licencesRequest);
    ~LumaraSystemPanel() override;

    // True while the page is the tab's shown one.
    Property_Base<bool> active { false };
    // The section shown; written by the device configuration tab.
    Property_Base<Mode> mode { Mode::DateTime };

    void resized() override;

    TimeAndDatePanel& getTimeAndDatePanel() { return *timeAndDatePanel; }
    StoragePanel& getStoragePanel() { return *storagePanel; }
    LumaraBluetoothPanel& getBluetoothPanel() { return *bluetoothPanel; }
    InfoPanel& getInfoPanel() { return *infoPanel; }

private:
    void SwitchSections(Mode m);

    std::unique_ptr<TimeAndDatePanel> timeAndDatePanel;
    std::unique_ptr<StoragePanel> storagePanel;
    std::unique_ptr<LumaraBluetoothPanel> bluetoothPanel;
    std::unique_ptr<InfoPanel> infoPanel;
    sigslot::scoped_connection activeConnection, modeConnection;
};
