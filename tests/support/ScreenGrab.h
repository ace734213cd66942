// What the X server shows, read back with ImageMagick's import: the whole
// display, or one window by its id.
#pragma once

#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
#if !JUCE_USE_XSHM
    // Without shared-memory images (the thread-sanitizer build) the pictures
    // wait in Xlib's buffer: one round trip sends them all, and the server
    // has drawn them before another client's grab. Not with them: there the
    // loop waits for their completion events.
    sendPendingDrawing();
#endif
}

// The window (or "root") as the X server has it, written to file; an invalid
// image when import fails. display (":N") names another X server than this
// process's, where another program's window is grabbed.
inline juce::Image grabWindowTo(const std::string& windowId, const juce::File& file, const std::string& display = {})
{
    if (display.empty())
        paintPendingNow();
    file.deleteFile();
    std::vector<std::string> environment;
    if (!display.empty())
        environment.push_back("DISPLAY=" + display);
    if (runToEnd({ "/usr/bin/import", "-silent", "-window", windowId, "png:" + file.getFullPathName().toStdString() },
                 testing_support::boundedWaitMs(10000), environment)
        != 0)
        return {};
    // import can write a picture of no size for a window being mapped or
    // resized on a loaded display, and JUCE's reader ends the process on it.
    juce::MemoryBlock head;
    if (!file.loadFileAsData(head) || head.getSize() < 24 || head[12] != 'I' || head[13] != 'H'
        || head[14] != 'D' || head[15] != 'R')
        return {};
    const auto dimension = [&](size_t at) {
        return (std::uint32_t(std::uint8_t(head[at])) << 24) | (std::uint32_t(std::uint8_t(head[at + 1])) << 16)
               | (std::uint32_t(std::uint8_t(head[at + 2])) << 8) | std::uint32_t(std::uint8_t(head[at + 3]));
    };
    if (dimension(16) == 0 || dimension(20) == 0)
        return {};
    return juce::ImageFileFormat::loadFrom(head.getData(), head.getSize());
}

// An invalid image when import fails.
inline juce::Image grabWindow(const std::string& windowId = "root", const std::string& display = {})
{
    TempFolder temp;
    return grabWindowTo(windowId, juce::File(temp.path()).getChildFile("grab.png"), display);
}

// A window of this process by its peer; an invalid image when import fails.
inline juce::Image grabPeer(juce::ComponentPeer& peer)
{
    return grabWindow(std::to_string(reinterpret_cast<std::uintptr_t>(peer.getNativeHandle())));
}

// The window as the X server shows it now, without first painting what
// JUCE still owes it: what a user sees, repaints that never came included.
inline juce::Image grabPeerAsShown(juce::ComponentPeer& peer)
{
    const char* display = std::getenv("DISPLAY");
    return grabWindow(std::to_string(reinterpret_cast<std::uintptr_t>(peer.getNativeHandle())),
                      display != nullptr && *display != '\0' ? display : ":0");
}

inline juce::Image grabScreen()
{
    return grabWindow("root");
}

} // namespace testing_support
