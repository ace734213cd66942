// A window of the video console's own: a desktop window bound to one video
// console through its device property while it is open. Its close button
// takes it off the desktop and unbinds it; show puts it on the desktop
// centred over a component, or only brings it to the front when it is
// there. Message thread only.
//
// Stand-in: it has not the video console's title-bar look and its title is
// fixed; width and height are kept for the windows to come.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvaneSession;

class LumaraWindow : public juce::DocumentWindow
{
public:
    LumaraWindow(OrvaneSession& session, int width, int height);
    ~LumaraWindow() override;

    void closeButtonPressed() override;

    // Off the desktop: added centred over over, inside the display's user
    // area, and shown; in every case brought to the front.
    void show(juce::Component& over);

    // The video console the window serves; none while it is closed.
    Property_Base<BaseSessionInfo::UID> device;

    OrvaneSession& session;
    const int width, height;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LumaraWindow)
};
