// JUCE keeps its X11 declarations, and the display it talks to, behind this
// switch; no other file of the program sees Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/WindowSizeHints.h"

void holdSizeAtWindowManager(juce::Component& window)
{
    auto* peer = window.isOnDesktop() ? window.getPeer() : nullptr;
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || x11 == nullptr || x11->getDisplay() == nullptr)
        return;
    const auto handle = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(peer->getNativeHandle()));
    if (handle == 0)
        return;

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
