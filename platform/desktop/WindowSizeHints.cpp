// JUCE keeps its X11 declarations, and the display it talks to, behind this
// switch; no other file of the program sees Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/WindowSizeHints.h"

#include <algorithm>
#include <cstdint>

namespace {

// The peer's window on JUCE's connection; 0 without one.
::Window x11WindowOf(juce::Component& window)
{
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || x11 == nullptr || x11->getDisplay() == nullptr)
        return 0;
    return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()));
}

} // namespace

void holdSizeAtWindowManager(juce::Component& window)
{
    const auto handle = x11WindowOf(window);
    if (handle == 0)
        return;
    auto* peer = window.getPeer();
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();

    // In the window manager's (physical) pixels. Through JUCE's own
    // connection, so it reaches the server after JUCE's own hint.
    const auto area = juce::Desktop::getInstance().getDisplays().logicalToPhysical(peer->getBounds());
    XSizeHints hints {};
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.x = area.getX();
    hints.y = area.getY();
    hints.width = hints.min_width = hints.max_width = area.getWidth();
    hints.height = hints.min_height = hints.max_height = area.getHeight();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSetWMNormalHints(x11->getDisplay(), handle, &hints);
}

bool isFullScreenAtWindowManager(juce::Component& window)
{
    const auto handle = x11WindowOf(window);
    if (handle == 0)
        return false;
    auto* display = juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay();
    using juce::XWindowSystemUtilities::Atoms;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto stateAtom = Atoms::getIfExists(display, "_NET_WM_STATE");
    if (stateAtom == None)
        return false;
    juce::XWindowSystemUtilities::GetXProperty property(display, handle, stateAtom, 0, 64, false, XA_ATOM);
    if (!property.success || property.actualFormat != 32 || property.actualType != XA_ATOM)
        return false;
    const auto* data = juce::unalignedPointerCast<const long*>(property.data);
    const auto* end = data + property.numItems;
    for (const char* name :
         { "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" })
    {
        const auto atom = Atoms::getIfExists(display, name);
        if (atom != None && std::find(data, end, long(atom)) != end)
            return true;
    }
    return false;
}

void dropFullScreenAtWindowManager(juce::Component& window)
{
    const auto handle = x11WindowOf(window);
    if (handle == 0)
        return;
    auto* display = juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    using juce::XWindowSystemUtilities::Atoms;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    // As EWMH's requests go: an action and up to two states each, sent to
    // the root window; a state the window does not have stays off.
    const auto ask = [&](const char* first, const char* second) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = Atoms::getCreating(display, "_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0; // remove
        event.xclient.data.l[1] = long(Atoms::getCreating(display, first));
        event.xclient.data.l[2] = second != nullptr ? long(Atoms::getCreating(display, second)) : 0;
        event.xclient.data.l[3] = 1; // from the application
        x->xSendEvent(display, x->xRootWindow(display, x->xDefaultScreen(display)), False,
                      SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    ask("_NET_WM_STATE_FULLSCREEN", nullptr);
    ask("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    x->xFlush(display);
}
