/*
 * Ties the wizard's life to the window's shown flag: the wizard listens to shown.changed, open()
 * puts the window on the desktop before setting the flag, and an exit request from the wizard
 * passes through closeRequested, which takes the window down and clears the flag.
 */
#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include "ui/common/SecondaryWindow.h"

#include "common/ThreadChecks.h"
#include "ui/mics/diagnostics/WirelessDiagnosticsComponent.h"

WirelessDiagnosticsWindow::WirelessDiagnosticsWindow(HidDevices& hid, Session& session, Airlet2Checker& checker,
                                                     sigslot::signal<>& firmwareUpdateRequest)
    : juce::DocumentWindow({}, juce::Colours::transparentBlack, 0, false)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    content = std::make_unique<WirelessDiagnosticsComponent>(hid, session, checker, firmwareUpdateRequest,
                                                             shown.changed);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);
    setContentNonOwned(content.get(), true);
    closeConnection = closeRequested.connect([this] {
        removeFromDesktop();
        shown.set(false);
    });
    exitConnection = content->exitRequested.connect([this] { closeRequested(); });
}

WirelessDiagnosticsWindow::~WirelessDiagnosticsWindow()
{
    // The base window does not own the wizard, so it must let go of it before content is
    // destroyed.
    exitConnection.disconnect();
    clearContentComponent();
    content.reset();
}

void WirelessDiagnosticsWindow::open(juce::Component* over)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    openSecondaryWindow(*this, desktopStyleFlags, over);
    shown.set(true);
}
