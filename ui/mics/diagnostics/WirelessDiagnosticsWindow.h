// The wireless diagnostics window: a desktop window of its own above the main
// window, built once and hidden, opened on request, holding the diagnostics
// wizard. Its shown flag is true while it is open; closeRequested (raised by
// the wizard when the user leaves) takes it off the desktop and clears the
// flag. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Airlet2Checker;
class HidDevices;
class Session;
class WirelessDiagnosticsComponent;

class WirelessDiagnosticsWindow final : public juce::DocumentWindow
{
public:
    // Drop shadow, in the task bar, no native title bar.
    static constexpr int desktopStyleFlags = juce::ComponentPeer::windowHasDropShadow
                                             | juce::ComponentPeer::windowAppearsOnTaskbar;
    static constexpr int titleBarHeight = 21;

    Property_Base<bool> shown { false };
    sigslot::signal<> closeRequested;

    // firmwareUpdateRequest: the main window's request for the firmware
    // window, which the wizard raises.
    WirelessDiagnosticsWindow(HidDevices& hid, Session& session, Airlet2Checker& checker,
                              sigslot::signal<>& firmwareUpdateRequest);
    ~WirelessDiagnosticsWindow() override;

    // Only the wizard closes it.
    void closeButtonPressed() override {}
    int getDesktopWindowStyleFlags() const override { return desktopStyleFlags; }

    // On the desktop, always on top, centred on over (on the active window or
    // the screen without one), unless already open; then in front, shown.
    void open(juce::Component* over);

    WirelessDiagnosticsComponent& wizard() const { return *content; }

private:
    std::unique_ptr<WirelessDiagnosticsComponent> content;
    sigslot::scoped_connection closeConnection, exitConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WirelessDiagnosticsWindow)
};
