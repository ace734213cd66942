// A plain window on the virtual display for dialogs to live in: filled with
// one colour, clicked through its peer as the window system would, and
// photographed from the X server (tests/support/ScreenGrab.h).
#pragma once

#include "tests/support/MessagePump.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/ScreenGrab.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace window_testing {

// The whole X window of peer as the server has it, also written to file;
// null when the grab failed.
inline juce::Image grabWindow(juce::ComponentPeer& peer, const juce::File& file)
{
    return testing_support::grabWindowTo(std::to_string(reinterpret_cast<std::uintptr_t>(peer.getNativeHandle())), file);
}

// Keeps a photograph for a person to look at.
inline void keepShot(const juce::Image& image, const char* name)
{
    testing_support::keepScreenshot(image, name);
}

// Mouse events as the window system hands them to peer.
inline void clickThroughPeer(juce::ComponentPeer& peer, juce::Point<int> inPeer)
{
    testing_support::clickThroughPeer(peer, inPeer.toFloat());
}

class HostWindow : public juce::Component
{
public:
    explicit HostWindow(juce::uint32 fill, int width = 1200, int height = 720) : colour(fill)
    {
        setOpaque(true);
        setBounds(100, 100, width, height);
    }

    ~HostWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(colour);
    }

    // On the display, mapped and drawn; false when it never got there.
    [[nodiscard]] bool showOnDisplay()
    {
        addToDesktop(0);
        setVisible(true);
        toFront(false);
        // Painted again at each look: on a loaded display the first paint can
        // reach the server before the window manager has mapped the window,
        // and be lost without a repaint following.
        if (getPeer() == nullptr || !testing_support::pumpUntil([&] {
                repaint();
                const auto shot = grab();
                return shot.isValid() && shot.getPixelAt(2, 2) == colour;
            }))
            return false;
        // The grab can come before the server's exposures of the mapped
        // window have reached the program, which would paint it all again
        // in the midst of the test. After a round trip they are all in, and
        // painted with the next paint.
        testing_support::sendPendingDrawing();
        const int before = paints;
        repaint();
        return testing_support::pumpUntil([&] { return paints > before; });
    }

    juce::Image grab() { return testing_support::grabPeer(*getPeer()); }
    // A grab after settleMs of pumping for posted changes and once all that
    // was posted before has run (a loaded machine may not get through it in
    // settleMs), retried while a loaded X server hands back none.
    juce::Image grabSettled(int settleMs = 100)
    {
        juce::Image shot;
        testing_support::pumpFor(settleMs);
        EXPECT_TRUE(testing_support::pumpPosted()) << "the changes posted before the grab";
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            testing_support::paintPendingNow();
            shot = grab();
            return shot.isValid();
        })) << "a grab of the window from the X server";
        return shot;
    }
    // Grabs until the X server shows what ok looks for (a loaded run shows it
    // late); the last grab when it never does, for the probes to report.
    template <typename F>
    juce::Image grabUntil(F ok)
    {
        juce::Image shot;
        EXPECT_TRUE(testing_support::pumpUntil([&] {
            testing_support::paintPendingNow();
            shot = grab();
            return shot.isValid() && ok(shot);
        })) << "the window as the grab's probes wait for it";
        return shot;
    }
    void save(const juce::Image& image, const char* name) const { keepShot(image, name); }

    // A point of c (one of this window's descendants) in the window.
    juce::Point<int> grabPoint(const juce::Component& c, juce::Point<int> inC) const { return getLocalPoint(&c, inC); }

    void click(juce::Point<int> inWindow) { clickThroughPeer(*getPeer(), inWindow); }
    void doubleClick(juce::Point<int> inWindow)
    {
        testing_support::doubleClickThroughPeer(*getPeer(), inWindow.toFloat());
    }

private:
    juce::Colour colour;
    int paints = 0;
};

} // namespace window_testing
