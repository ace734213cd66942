// The left column of the main window: the list of connected devices as
// tiles, one selected, and the row that counts the other devices.
//
// Stand-in: it has no device list and no other-devices row; it paints its
// background in the title bar's colour and follows that colour.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class HidDevices;
class OrvaneSession;
enum class MXSUIMode : int;
namespace MxSyncTypes {
struct StorageVolumes;
}
namespace Usb {
class DeviceDetector;
}

class SidebarPanel final : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    // The three signals: the device list may have changed, the firmware
    // window is asked for, the program must be updated for a device.
    // backgroundColour: the title bar's colour. Message thread only.
    SidebarPanel(OrvaneSession& session, HidDevices& hid, Usb::DeviceDetector& detector,
                 sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareUpdateRequest,
                 sigslot::signal<>& appUpdateRequiredRequest, Property_Base<UID>& currentDevice,
                 Property_Base<UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                 MxSyncTypes::StorageVolumes& volumes, ApplicationSettings& settings,
                 Property_Base<juce::Colour>& backgroundColour);
    ~SidebarPanel() override;

    void paint(juce::Graphics& g) override;

private:
    OrvaneSession& session;
    HidDevices& hid;
    Usb::DeviceDetector& detector;
    Property_Base<UID>& currentDevice;
    Property_Base<juce::Colour>& backgroundColour;
    sigslot::scoped_connection colourConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SidebarPanel)
};
