#include "app/sidebar/Sidebar.h"

#include "common/ThreadChecks.h"

SidebarPanel::SidebarPanel(OrvaneSession& s, HidDevices& h, Usb::DeviceDetector& d,
                           sigslot::signal<>& deviceListChanged, sigslot::signal<>& firmwareUpdateRequest,
                           sigslot::signal<>& appUpdateRequiredRequest, Property_Base<UID>& current,
                           Property_Base<UID>& settingsPageDevice, Property_Base<MXSUIMode>& uiMode,
                           MxSyncTypes::StorageVolumes& volumes, ApplicationSettings& settings,
                           Property_Base<juce::Colour>& colour)
    : session(s), hid(h), detector(d), currentDevice(current), backgroundColour(colour)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(deviceListChanged, firmwareUpdateRequest, appUpdateRequiredRequest, settingsPageDevice, uiMode,
                       volumes, settings);
    colourConnection = backgroundColour.changed.connect([this](const juce::Colour&) { repaint(); });
}

SidebarPanel::~SidebarPanel() = default;

void SidebarPanel::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour.get());
}
