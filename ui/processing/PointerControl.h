// What a knob does with the mouse pointer while it is dragged: hidden during
// the drag and put back where the press was. A seam so tests can watch it.
// Message thread only.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce {
class Component;
}

class PointerControl
{
public:
    virtual ~PointerControl() = default;

    // Hides the pointer over c while a drag lasts.
    virtual void hide(juce::Component& c) = 0;
    // Moves the pointer to a point of the screen and shows it again over c.
    virtual void restore(juce::Component& c, juce::Point<int> screen) = 0;
};

// The desktop's own pointer.
PointerControl& desktopPointer();
