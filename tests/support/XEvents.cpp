// Xlib's side of the screen grabs, apart from the headers: their users must
// not see X11's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/ScreenGrab.h"

namespace testing_support {

void sendPendingDrawing()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer(0) : nullptr;
    if (system == nullptr || system->getDisplay() == nullptr || peer == nullptr)
        return;
    auto* display = system->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Answered once the server has drawn everything sent before it, so that
    // another client's grab then sees it.
    x->xSync(display, False);
    // The round trip read the events that had come meanwhile into Xlib's
    // queue, where JUCE's loop, which waits on the socket, would leave them
    // until the next event arrived (a press seen only at its release): one
    // sent to the program itself wakes the loop, which takes them all.
    if (x->xEventsQueued(display, QueuedAlready) > 0)
    {
        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()));
        wake.xclient.format = 32;
        x->xSendEvent(display, wake.xclient.window, False, NoEventMask, &wake);
        x->xFlush(display);
    }
}

} // namespace testing_support
