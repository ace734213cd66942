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

// The window-state atoms, interned once for JUCE's connection: the state is
// read at every move and resize, and each lookup would be a round trip.
// Message thread.
struct StateAtoms
{
    ::Atom state = None, fullScreen = None, maximisedVert = None, maximisedHorz = None;
};

const StateAtoms& stateAtomsOf(::Display* display)
{
    using juce::XWindowSystemUtilities::Atoms;
    static ::Display* madeFor = nullptr;
    static StateAtoms atoms;
    if (display != madeFor)
    {
        atoms.state = Atoms::getCreating(display, "_NET_WM_STATE");
        atoms.fullScreen = Atoms::getCreating(display, "_NET_WM_STATE_FULLSCREEN");
        atoms.maximisedVert = Atoms::getCreating(display, "_NET_WM_STATE_MAXIMIZED_VERT");
        atoms.maximisedHorz = Atoms::getCreating(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
        madeFor = display;
    }
    return atoms;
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

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto& atoms = stateAtomsOf(display);
    juce::XWindowSystemUtilities::GetXProperty property(display, handle, atoms.state, 0, 64, false, XA_ATOM);
    if (!property.success || property.actualFormat != 32 || property.actualType != XA_ATOM)
        return false;
    const auto* data = juce::unalignedPointerCast<const long*>(property.data);
    const auto* end = data + property.numItems;
    return std::any_of(data, end, [&](long atom) {
        return atom == long(atoms.fullScreen) || atom == long(atoms.maximisedVert) || atom == long(atoms.maximisedHorz);
    });
}

void dropFullScreenAtWindowManager(juce::Component& window)
{
    const auto handle = x11WindowOf(window);
    if (handle == 0)
        return;
    auto* display = juce::XWindowSystem::getInstanceWithoutCreating()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto& atoms = stateAtomsOf(display);
    // As EWMH's requests go: an action and up to two states each, sent to
    // the root window; a state the window does not have stays off.
    const auto ask = [&](::Atom first, ::Atom second) {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = handle;
        event.xclient.message_type = atoms.state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 0; // remove
        event.xclient.data.l[1] = long(first);
        event.xclient.data.l[2] = long(second);
        event.xclient.data.l[3] = 1; // from the application
        x->xSendEvent(display, x->xRootWindow(display, x->xDefaultScreen(display)), False,
                      SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    ask(atoms.fullScreen, None);
    ask(atoms.maximisedVert, atoms.maximisedHorz);
    x->xFlush(display);
}
