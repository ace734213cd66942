#include "ui/lumara/kit/LumaraWindow.h"

#include "common/ThreadChecks.h"

LumaraWindow::LumaraWindow(OrvaneSession& s, int w, int h)
    : juce::DocumentWindow("Lumara", juce::Colour(0xff212121), juce::DocumentWindow::closeButton, false),
      session(s),
      width(w),
      height(h)
{
    setUsingNativeTitleBar(false);
}

LumaraWindow::~LumaraWindow() = default;

void LumaraWindow::closeButtonPressed()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    removeFromDesktop();
    device.set(BaseSessionInfo::UID());
}

void LumaraWindow::show(juce::Component& over)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!isOnDesktop())
    {
        // centreAroundComponent keeps the window inside the display's user area.
        centreAroundComponent(&over, getWidth(), getHeight());
        addToDesktop();
        setVisible(true);
    }
    toFront(false);
}
