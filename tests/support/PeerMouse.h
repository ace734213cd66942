// Mouse input handed to a component's peer as the window system hands it,
// and a component put on the desktop for it.
#pragma once

#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support {

// One event at a point of the peer, with buttons held (0: none).
inline void sendMouse(juce::ComponentPeer& peer, juce::Point<float> inPeer, int buttons)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(buttons),
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          juce::Time::currentTimeMillis());
}

// Move there, press and release the left button.
inline void clickThroughPeer(juce::ComponentPeer& peer, juce::Point<float> inPeer)
{
    sendMouse(peer, inPeer, 0);
    sendMouse(peer, inPeer, juce::ModifierKeys::leftButtonModifier);
    sendMouse(peer, inPeer, 0);
}

// A left-button press at a point of c, for handing to its mouseDown directly.
inline juce::MouseEvent pressAt(juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, juce::Time::getCurrentTime(), at,
                            juce::Time::getCurrentTime(), 1, false);
}

// Puts c on the desktop at position, without a window manager's frame, and
// waits until it is showing; its peer.
inline juce::ComponentPeer* showOnDesktop(juce::Component& c, juce::Point<int> position)
{
    c.setTopLeftPosition(position);
    c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    pumpUntil([&] { return c.isShowing(); }, 10000);
    pumpFor(100);
    return c.getPeer();
}

} // namespace testing_support
