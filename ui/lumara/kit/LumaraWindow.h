// A window of the video console's own: a document window without the
// system's frame, its title bar drawn by LumaraLookAndFeelWithTitlebar
// (close and minimise circles, the wordmark, the bound console's name and
// the main menu), bound to one video console through its device property
// while it is open. The close button, Ctrl+W and Alt+F4 take it off the
// desktop and unbind it; the window, its content and its look stay alive.
// Not resizable; a double-click on the title bar does nothing.
// Message thread only.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LumaraLookAndFeelWithTitlebar;
class OrvaneSession;
class Session;

class LumaraWindow : public juce::DocumentWindow
{
public:
    static constexpr int titleBarHeight = 40;

    // width x height: the content's size; the window adds its frame and
    // title bar. Nothing goes on the desktop before the first showing.
    LumaraWindow(Session& session, int width, int height);
    // The same, for the program's session where only its declaration is seen.
    LumaraWindow(OrvaneSession& session, int width, int height);
    ~LumaraWindow() override;

    void closeButtonPressed() override;
    // Off the screen: hidden first, so that what hangs on the window's peer
    // (an OpenGL context's own X window) lets go of it while it still exists;
    // JUCE tells nothing of a peer removed from the desktop.
    void Withdraw();
    void maximiseButtonPressed() override {}
    // Ctrl+W and Alt+F4 close the window.
    bool keyPressed(const juce::KeyPress&) override;

    // Off the desktop or hidden: shown centred on anchor, inside the part of
    // the anchor's monitor (the main one when the anchor lies on none) that
    // panels leave free, shifted, never shrunk. In every case brought to the front with the focus.
    void ShowCentredOn(juce::Component& anchor);
    void show(juce::Component& anchor) { ShowCentredOn(anchor); }

    // The video console the window serves; none while it is closed.
    Property_Base<BaseSessionInfo::UID> device;

    Session& session;
    const int width, height;

private:
    std::unique_ptr<LumaraLookAndFeelWithTitlebar> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraWindow)
};
