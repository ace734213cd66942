/*
 * Hides and restores the system's mouse pointer through JUCE, with one stateless object shared by
 * all callers.
 */
#include "ui/processing/PointerControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

class DesktopPointer final : public PointerControl
{
public:
    void hide(juce::Component& c) override
    {
        c.setMouseCursor(juce::MouseCursor::NoCursor);
        c.updateMouseCursor();
    }

    void restore(juce::Component& c, juce::Point<int> screen) override
    {
        // Moved while still hidden, so the pointer does not appear at the drag's end and then
        // jump.
        juce::Desktop::setMousePosition(screen);
        c.setMouseCursor(juce::MouseCursor::NormalCursor);
        c.updateMouseCursor();
    }
};

} // namespace

PointerControl& desktopPointer()
{
    static DesktopPointer pointer;
    return pointer;
}
