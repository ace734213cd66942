// The left column of the main window: the connected devices as tiles, every
// one stacked while none is selected, only the selected one otherwise, with
// the row that counts the other devices below it. Message thread only.
#pragma once

#include "app/sidebar/DeviceTile.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class ApplicationSettings;
class HidDevices;
class OrvaneSession;
class OtherDevices;
enum class MXSUIMode : int;
namespace MxSyncTypes {
struct StorageVolumes;
}
namespace Usb {
class DeviceDetector;
}

// Owns one tile per listed device (and the local recordings row), rebuilt
// from nothing whenever the device list may have changed, restacked
// whenever the selection changes.
class DeviceListPanel : public juce::Component, public juce::ComponentListener
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr int tileWidth = 311;
    // The local recordings row: no session record has this unit.
    static constexpr UID localRecordings { 0, 0x7fffffff };

    DeviceListPanel(OrvaneSession& session, HidDevices& hid, Usb::DeviceDetector& detector,
                    sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareUpdateRequest,
                    sigslot::signal<>& appUpdateRequiredRequest, Property_Base<UID>& currentDevice,
                    Property_Base<UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                    MxSyncTypes::StorageVolumes& volumes, ApplicationSettings& settings);
    ~DeviceListPanel() override;

    // Bounds of the selected device's tile within the list; empty when none.
    Property_Base<juce::Rectangle<int>> selectedTileBounds;
    // A press on an enabled tile, after the tile's own handling: also on the
    // tile of the device already selected, whose choice changes nothing.
    sigslot::signal_st<> tilePressed;

    void UpdateDevices();
    void UpdateLayout();

    void paint(juce::Graphics&) override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    // Heard from the tiles and their parts.
    void mouseDown(const juce::MouseEvent& e) override;

    const juce::OwnedArray<DeviceComponent>& getTiles() const { return tiles; }

private:
    // Builds the tile of one docked unit's entry, or places the unit in its
    // charge case's tile (then nothing is returned).
    std::unique_ptr<DeviceComponent> makeCasedUnitTile(UID entry, int cases, int caseReceivers, int caseTransmitters);
    std::unique_ptr<DeviceComponent> makeOrdinaryTile(UID entry);
    void place(std::unique_ptr<DeviceComponent> tile, int height);
    void listenToCaseId(UID entry);
    void removeTiles();

    OrvaneSession& session;
    HidDevices& hid;
    Usb::DeviceDetector& detector;
    sigslot::signal<>& firmwareUpdateRequest;
    sigslot::signal<>& appUpdateRequiredRequest;
    Property_Base<UID>& currentDevice;
    Property_Base<UID>& settingsPageDevice;
    Property_Base<MXSUIMode>& uiMode;
    MxSyncTypes::StorageVolumes& volumes;
    ApplicationSettings& settings;

    juce::OwnedArray<DeviceComponent> tiles;
    std::vector<sigslot::scoped_connection> tileConnections;
    std::array<sigslot::scoped_connection, 3> connections;

    // A rebuild asked for while one runs (a tile's construction may raise
    // a change) runs once the first is done; tiles moving while the list
    // places them restack once at the end.
    bool rebuilding = false;
    bool rebuildAgain = false;
    bool layingOut = false;
};

// The container: a viewport showing the device list, and the other-devices
// row at the lower edge while a device is selected. Painted in the window
// title bar's colour.
class SidebarPanel : public juce::Component
{
public:
    using UID = BaseSessionInfo::UID;

    static constexpr int maxOtherDevicesHeight = 80;

    // The three signals: the device list may have changed, the firmware
    // window is asked for, the program must be updated for a device.
    SidebarPanel(OrvaneSession& session, HidDevices& hid, Usb::DeviceDetector& detector,
                 sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareUpdateRequest,
                 sigslot::signal<>& appUpdateRequiredRequest, Property_Base<UID>& currentDevice,
                 Property_Base<UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                 MxSyncTypes::StorageVolumes& volumes, ApplicationSettings& settings,
                 Property_Base<juce::Colour>& backgroundColour);
    ~SidebarPanel() override;

    // The row's count, the scrolling mode and the layout, for the current
    // selection and device list.
    void UpdateOtherDevices();

    void paint(juce::Graphics&) override;
    void resized() override;

    juce::Viewport& getViewport() { return viewport; }
    DeviceListPanel& getDeviceList() { return *deviceList; }
    OtherDevices& getOtherDevices() { return *otherDevices; }

private:
    OrvaneSession& session;
    HidDevices& hid;
    Usb::DeviceDetector& detector;
    Property_Base<UID>& currentDevice;
    Property_Base<juce::Colour>& backgroundColour;

    juce::Viewport viewport;
    std::unique_ptr<DeviceListPanel> deviceList;
    std::unique_ptr<OtherDevices> otherDevices;
    std::array<sigslot::scoped_connection, 3> connections;
    sigslot::scoped_connection colourConnection;
};
