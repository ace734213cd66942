#include "ui/lumara/kit/LumaraWindow.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/WorkArea.h"
#include "session/OrvaneSession.h"
#include "ui/lumara/kit/LumaraLookAndFeelWithTitlebar.h"

#include <algorithm>

LumaraWindow::LumaraWindow(Session& s, int w, int h)
    : juce::DocumentWindow("LUMARA", juce::Colours::black, juce::DocumentWindow::allButtons, false),
      session(s),
      width(w),
      height(h),
      look(std::make_unique<LumaraLookAndFeelWithTitlebar>(s, device))
{
    device.set(BaseSessionInfo::UID());
    setLookAndFeel(look.get());
    setUsingNativeTitleBar(false);
    setTitleBarHeight(titleBarHeight);
    setResizable(false, false);
}

bool LumaraWindow::keyPressed(const juce::KeyPress& key)
{
    // JUCE gives the close button Command-W only on macOS, and its shortcuts
    // read the keyboard's state, which a key handed to the peer leaves as
    // it was: the window takes both keys itself.
    if (key == juce::KeyPress('w', juce::ModifierKeys::commandModifier, 0)
        || key == juce::KeyPress(juce::KeyPress::F4Key, juce::ModifierKeys::altModifier, 0))
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

LumaraWindow::LumaraWindow(OrvaneSession& s, int w, int h) : LumaraWindow(static_cast<Session&>(s), w, h) {}

LumaraWindow::~LumaraWindow()
{
    setLookAndFeel(nullptr);
}

void LumaraWindow::closeButtonPressed()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Withdraw();
    device.set(BaseSessionInfo::UID());
}

void LumaraWindow::Withdraw()
{
    setVisible(false);
    removeFromDesktop();
}

void LumaraWindow::ShowCentredOn(juce::Component& anchor)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!(isOnDesktop() && isVisible()))
    {
        const auto centre = anchor.localPointToGlobal(anchor.getLocalBounds().getCentre());
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const juce::Displays::Display* display = nullptr;
        for (const auto& d : displays.displays)
            if (d.totalArea.contains(centre))
                display = &d;
        // An anchor on no display: the main one.
        if (display == nullptr)
            display = displays.getPrimaryDisplay();
        // Inside what the window manager leaves to windows, clear of panels.
        const auto area = display != nullptr ? workAreaOf(*display) : juce::Rectangle<int>(centre, centre);
        const int w = getWidth(), h = getHeight();
        int x = centre.x - w / 2, y = centre.y - h / 2;
        // The right and bottom edges win over the left and top ones.
        x = std::min(std::max(x, area.getX()), area.getRight() - w);
        y = std::min(std::max(y, area.getY()), area.getBottom() - h);
        // Placed before its X window is made: a window moved after it is
        // made can be mapped by a busy window manager where it was made.
        setTopLeftPosition(x, y);
        if (!isOnDesktop())
            addToDesktop();
        setVisible(true);
        // JUCE sends a new window's place again at its first paint. A report
        // the window manager sends while it takes the window in can carry
        // its default place (the top left); handled before that paint, the
        // paint sent that place instead. Painted now, before any report.
        repaint();
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    }
    toFront(true);
}
