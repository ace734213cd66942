// Mouse input handed to a component's peer as the window system hands it,
// and a component put on the desktop for it.
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace testing_support {

// One event at a point of the peer, with buttons held (0: none), stamped
// with time (now unless given).
inline void sendMouse(juce::ComponentPeer& peer, juce::Point<float> inPeer, int buttons, juce::int64 time = 0)
{
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, juce::ModifierKeys(buttons),
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                          time != 0 ? time : juce::Time::currentTimeMillis());
}

// Move there, press and release the left button, the press painted before
// the release as a person's click is: a button released unpainted is held
// down by JUCE, with a 100 ms timer, until it next paints, which one its
// click hides never does. All three carry one time stamp: JUCE takes a
// release over 300 ms after its press for a long press, not a click (a
// label then opens no editor), and that paint can take longer on a loaded
// machine.
inline void clickThroughPeer(juce::ComponentPeer& peer, juce::Point<float> inPeer)
{
    const auto time = juce::Time::currentTimeMillis();
    sendMouse(peer, inPeer, 0, time);
    sendMouse(peer, inPeer, juce::ModifierKeys::leftButtonModifier, time);
    peer.performAnyPendingRepaintsNow();
    sendMouse(peer, inPeer, 0, time);
}

// A double click: both clicks carry one time stamp, so that a loaded
// machine's delay between them never makes two single clicks of it.
inline void doubleClickThroughPeer(juce::ComponentPeer& peer, juce::Point<float> inPeer)
{
    const auto time = juce::Time::currentTimeMillis();
    for (const int buttons :
         { 0, int(juce::ModifierKeys::leftButtonModifier), 0, int(juce::ModifierKeys::leftButtonModifier), 0 })
        sendMouse(peer, inPeer, buttons, time);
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
// waits until it is showing; its peer, null when it never showed.
[[nodiscard]] inline juce::ComponentPeer* showOnDesktop(juce::Component& c, juce::Point<int> position)
{
    c.setTopLeftPosition(position);
    c.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    c.setVisible(true);
    if (!pumpUntil([&] { return c.isShowing(); }))
        return nullptr;
    pumpFor(100);
    return c.getPeer();
}

// A menu's items as MenuItemIterator walks them (sub-menus too): text,
// id and tick of each, for comparing against a list written out.
struct MenuItemDump
{
    juce::String text;
    int id = 0;
    bool ticked = false;
    bool operator==(const MenuItemDump& o) const { return text == o.text && id == o.id && ticked == o.ticked; }
};
inline std::vector<MenuItemDump> dumpMenu(const juce::PopupMenu& menu)
{
    std::vector<MenuItemDump> items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        items.push_back({ it.getItem().text, it.getItem().itemID, it.getItem().isTicked });
    return items;
}

// JUCE closes an open menu or call-out at its next check while the program
// is not in the foreground, a flag it keeps from the window system's focus
// events; handed late on a loaded machine, they can leave it off while one
// of the program's own windows holds the focus, and a focused window cannot
// take the focus again. So the focus goes to a small window of the test's
// own and back, until the flag has held for 300 ms. Call before the press
// that opens one.
[[nodiscard]] inline bool takeForeground(juce::ComponentPeer& peer, int timeoutMs = boundedWaitMs())
{
    const auto deadline = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
    const auto left = [&] { return int(std::max<juce::int64>(0, juce::int64(deadline) - juce::Time::getMillisecondCounter())); };
    for (;;)
    {
        juce::uint32 heldSince = 0;
        const bool held = pumpUntil(
            [&] {
                if (!juce::Process::isForegroundProcess() || !peer.isFocused())
                    return false;
                const auto now = juce::Time::getMillisecondCounter();
                if (heldSince == 0)
                    heldSince = now;
                return now - heldSince >= 300;
            },
            std::min(left(), 600));
        if (held)
            return true;
        if (left() == 0)
            return false;
        {
            juce::Component elsewhere;
            elsewhere.setBounds(0, 0, 8, 8);
            // Unmanaged, so that the window manager neither focuses it late
            // nor hands the focus on when it goes.
            elsewhere.addToDesktop(juce::ComponentPeer::windowIsTemporary);
            elsewhere.setVisible(true);
            // Each move is given its time; where the focus went, the look
            // at the top of the next round judges.
            static_cast<void>(pumpUntil(
                [&] {
                    if (auto* p = elsewhere.getPeer(); p != nullptr && !p->isFocused())
                        p->grabFocus();
                    return elsewhere.getPeer() != nullptr && elsewhere.getPeer()->isFocused();
                },
                std::min(left(), 2000)));
            peer.grabFocus();
            static_cast<void>(pumpUntil([&] { return peer.isFocused(); }, std::min(left(), 2000)));
        }
    }
}

// The menu windows showing (JUCE names them "menu"), the first opened first.
inline std::vector<juce::Component*> menuWindowsShown()
{
    std::vector<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isShowing())
            found.push_back(c);
    return found;
}

// The open menu's window on the desktop, once it shows; null after timeoutMs.
[[nodiscard]] inline juce::Component* openMenuWindow(int timeoutMs = boundedWaitMs())
{
    juce::Component* found = nullptr;
    if (!pumpUntil(
            [&] {
                const auto shown = menuWindowsShown();
                found = shown.empty() ? nullptr : shown.front();
                return found != nullptr;
            },
            timeoutMs))
        return nullptr;
    return found;
}

// The display's pointer to the far corner: left over a window, the window
// system's enter and motion events would end a test's later presses.
inline void parkPointer()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        const auto corner = display->totalArea.getBottomRight() - juce::Point<int>(1, 1);
        runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(corner.x), std::to_string(corner.y) },
                 testing_support::boundedWaitMs(10000));
    }
}

// Where clickRowOfMenuWindow leaves the pointer: in the display's far
// corner, or on the row, so that no motion follows the menu's closing.
enum class PointerAfterMenu
{
    parked,
    onTheRow
};

// Clicks row index (its visible item rows in order) of a menu window with
// the display's real pointer and button (xdotool): a menu follows the
// pointer itself and takes no release in its first quarter second. false
// when there is no such row.
[[nodiscard]] inline bool clickRowOfMenuWindow(juce::Component& window, int index,
                                               PointerAfterMenu after = PointerAfterMenu::parked)
{
    juce::Component* target = nullptr;
    int row = 0;
    for (auto* child : window.getChildren())
        if (child->isVisible() && child->getHeight() > 0 && row++ == index)
            target = child;
    if (target == nullptr)
        return false;
    const auto at = target->getScreenBounds().getCentre();
    // A menu that stays open after the release never saw the press (a
    // starved process can miss it between two polls): pressed again.
    juce::Component::SafePointer<juce::Component> open(&window);
    for (int attempt = 0; attempt < 3 && open != nullptr && open->isShowing(); ++attempt)
    {
        if (runToEnd({ "/usr/bin/xdotool", "mousemove", std::to_string(at.x), std::to_string(at.y) },
                     testing_support::boundedWaitMs(10000))
            != 0)
            return false;
        pumpFor(400);
        if (runToEnd({ "/usr/bin/xdotool", "mousedown", "1" }, testing_support::boundedWaitMs(10000)) != 0)
            return false;
        // The menu sees the button by polling it: held long enough for a
        // poll on a loaded machine.
        pumpFor(500);
        if (runToEnd({ "/usr/bin/xdotool", "mouseup", "1" }, testing_support::boundedWaitMs(10000)) != 0)
            return false;
        pumpFor(300);
    }
    if (after == PointerAfterMenu::parked)
        parkPointer();
    return true;
}

// Clicks the open menu's row at index, as clickRowOfMenuWindow does. false
// when no menu or no such row shows.
[[nodiscard]] inline bool clickMenuRow(int index)
{
    auto* window = openMenuWindow();
    if (window == nullptr || window->getPeer() == nullptr)
        return false;
    return clickRowOfMenuWindow(*window, index);
}

// Files dragged from the desktop onto a point of the peer and dropped there
// (or, refused, dragged off again), as the window system hands them;
// whether a target took the drop.
inline bool dropFilesThroughPeer(juce::ComponentPeer& peer, juce::Point<int> inPeer, const juce::StringArray& files)
{
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = inPeer;
    if (!peer.handleDragMove(info))
    {
        peer.handleDragExit(info); // refused: the pointer leaves with the files
        return false;
    }
    return peer.handleDragDrop(info);
}

} // namespace testing_support
