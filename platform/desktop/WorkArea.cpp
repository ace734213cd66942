// JUCE keeps its X11 declarations, and the display it talks to, behind this
// switch; no other file of the program sees Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/WorkArea.h"

namespace {

// The work area of the current desktop in the server's pixels; empty
// without one.
juce::Rectangle<int> serverWorkArea()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return {};
    using juce::XWindowSystemUtilities::Atoms;
    using juce::XWindowSystemUtilities::GetXProperty;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto workArea = Atoms::getIfExists(display, "_NET_WORKAREA");
    if (workArea == None)
        return {};
    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow(display);
    long desktop = 0;
    if (const auto current = Atoms::getIfExists(display, "_NET_CURRENT_DESKTOP"); current != None)
    {
        GetXProperty property(display, root, current, 0, 1, false, XA_CARDINAL);
        if (property.success && property.actualFormat == 32 && property.numItems == 1)
            desktop = reinterpret_cast<const long*>(property.data)[0];
    }
    if (desktop < 0 || desktop > 255)
        desktop = 0;
    GetXProperty property(display, root, workArea, 4 * desktop, 4, false, XA_CARDINAL);
    if (!property.success || property.actualFormat != 32 || property.numItems != 4)
        return {};
    // Xlib hands 32-bit items as longs.
    const auto* v = reinterpret_cast<const long*>(property.data);
    if (v[2] <= 0 || v[3] <= 0 || v[2] > 1 << 16 || v[3] > 1 << 16)
        return {};
    return { int(v[0]), int(v[1]), int(v[2]), int(v[3]) };
}

} // namespace

juce::Rectangle<int> workAreaOf(const juce::Displays::Display& display)
{
    const auto server = serverWorkArea();
    if (server.isEmpty())
        return display.totalArea;
    const auto logical = juce::Desktop::getInstance().getDisplays().physicalToLogical(server);
    const auto within = display.totalArea.getIntersection(logical);
    return within.isEmpty() ? display.totalArea : within;
}
