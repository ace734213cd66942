// What the X server shows, read back as ImageMagick's import reads it: the
// whole display, or one window by its id.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

namespace testing_support {

// One round trip to the X server, after which the events it read are still
// taken by JUCE's loop (tests/support/XEvents.cpp).
void sendPendingDrawing();

// Paints what every window of this process still owes the X server, so that
// a grab shows the state the test set up however slowly the build runs (a
// sanitizer build may not have painted within a fixed pump).
inline void paintPendingNow()
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer(i))
            peer->performAnyPendingRepaintsNow();
    // The pictures sent (XPutImage, or XShmPutImage, which Xlib does not
    // flush either) may still wait in Xlib's buffer: one round trip sends
    // them all, and the server has drawn them before another client's grab.
    sendPendingDrawing();
}

// The window (or "root") as the X server has it, the part of it on the
// screen, as import reads it: RGB, whatever the window's depth (an ARGB
// window's alpha dropped). windowId is "root" or a window id, in decimal or
// 0x-hexadecimal. An invalid image where the grab fails (no such window, not
// viewable, none of it on the screen); display (":N") names another X server
// than this process's, where another program's window is grabbed, and then
// nothing of this process is painted first.
juce::Image grabWindow(const std::string& windowId = "root", const std::string& display = {});

// The same, also written to file as a PNG; an invalid image, and no file,
// where the grab fails.
juce::Image grabWindowTo(const std::string& windowId, const juce::File& file, const std::string& display = {});

// The peer's X window id, as grabWindow and xdotool take it.
std::string windowIdOf(juce::ComponentPeer& peer);

// A window of this process by its peer; an invalid image when the grab fails.
juce::Image grabPeer(juce::ComponentPeer& peer);

// Where the X server has the peer's window on the screen now (the window
// manager's placing taken in, however late JUCE hears of it); none where
// the server cannot tell.
std::optional<juce::Point<int>> originOnServer(juce::ComponentPeer& peer);

// Whether the X server shows the peer's window now (it and every window it
// sits in mapped), which a window manager's minimising ends some time
// after it has told the window; none where the server cannot tell.
std::optional<bool> viewableOnServer(juce::ComponentPeer& peer);

// The window as the X server shows it now, without first painting what
// JUCE still owes it: what a user sees, repaints that never came included.
juce::Image grabPeerAsShown(juce::ComponentPeer& peer);

// Pumps until the X server shows c's window, where the window manager put
// it, then until JUCE has taken what was posted meanwhile (the window
// manager's placing among it), and paints what the window owes: what a
// click by screen point or a grab needs. False when it was not shown within
// timeoutMs, or c went meanwhile.
[[nodiscard]] bool awaitShownByXServer(juce::Component& c, int timeoutMs);

juce::Image grabScreen();

} // namespace testing_support
