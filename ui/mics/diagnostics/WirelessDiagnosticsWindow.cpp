#include "ui/mics/diagnostics/WirelessDiagnosticsWindow.h"

#include "ui/common/SecondaryWindow.h"

#include "common/ThreadChecks.h"

namespace {
// The wizard's size, until it exists.
constexpr int contentWidth = 600;
constexpr int contentHeight = 400;
} // namespace

WirelessDiagnosticsWindow::WirelessDiagnosticsWindow(HidDevices& hid, Session& session, Airlet2Checker& checker,
                                                     sigslot::signal<>& firmwareUpdateRequest)
    : juce::DocumentWindow({}, juce::Colours::transparentBlack, 0, false)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::ignoreUnused(hid, session, checker, firmwareUpdateRequest);
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);
    setSize(contentWidth, contentHeight + titleBarHeight);
    closeConnection = closeRequested.connect([this] {
        removeFromDesktop();
        shown.set(false);
    });
}

WirelessDiagnosticsWindow::~WirelessDiagnosticsWindow() = default;

void WirelessDiagnosticsWindow::open(juce::Component* over)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    openSecondaryWindow(*this, desktopStyleFlags, over);
    shown.set(true);
}
