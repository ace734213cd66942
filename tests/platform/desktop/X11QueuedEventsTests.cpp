// The hand-over of the events a round trip leaves in Xlib's queue, on JUCE's
// own connection and the sandbox's display: an event that a request queues
// just after a hand-over has looked at the queue still reaches JUCE's loop,
// and a hand-over's own wake-up posts no further hand-over.
// Before X11's macros (Bool), which GoogleTest's names would meet.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/X11Display.h"
#include "platform/desktop/X11QueuedEvents.h"
#include "tests/support/MessagePump.h"

namespace {

using testing_support::pumpPosted;
using testing_support::pumpUntil;

// A window of ours on JUCE's connection that JUCE knows nothing of: an event
// sent to it with no mask comes back to this connection, and JUCE's loop,
// once it reads it, passes over it.
class OwnWindow
{
public:
    OwnWindow()
    {
        auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
        display = x11 != nullptr ? x11->getDisplay() : nullptr;
        if (display == nullptr)
            return;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSetWindowAttributes none {};
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, &none);
        XFlush(display);
    }
    ~OwnWindow()
    {
        if (window == 0)
            return;
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XDestroyWindow(display, window);
        XFlush(display);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    // One event to the window, then a round trip, which reads it into
    // Xlib's queue: the socket has nothing left to wake JUCE's loop. A
    // question, as a timer asking where the pointer is (XSync runs no
    // after-function).
    void sendAndAsk()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        XSendEvent(display, window, False, NoEventMask, &event);
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
    }
    // This window's events taken out of Xlib's queue by hand.
    int takeOwnEvents()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        int taken = 0;
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, ClientMessage, &event))
            ++taken;
        return taken;
    }
    int queued()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return XEventsQueued(display, QueuedAlready);
    }

    ::Display* display = nullptr;
    ::Window window = 0;
};

class X11HandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x11DisplayAnswers());
        takeEveryQueuedX11Event();
        ASSERT_NE(own.window, 0u);
        // Whatever an earlier request handed over has been taken.
        ASSERT_TRUE(pumpUntil([&] { return own.queued() == 0; }));
        ASSERT_TRUE(pumpPosted());
    }
    void TearDown() override { runAfterEachX11HandOverLooks({}); }

    OwnWindow own;
};

} // namespace

TEST_F(X11HandOver, AnEventQueuedRightAfterAHandOverLookedReachesTheLoopWithNoFurtherEvent)
{
    // A hand-over posted for an event that is gone by its turn: it finds the
    // queue empty.
    own.sendAndAsk();
    ASSERT_EQ(own.takeOwnEvents(), 1);
    ASSERT_EQ(own.queued(), 0);

    // Just after that look, a request leaves another event in the queue.
    int looks = 0;
    runAfterEachX11HandOverLooks([&] {
        if (++looks == 1)
            own.sendAndAsk();
    });
    ASSERT_TRUE(pumpUntil([&] { return looks >= 1; })) << "the hand-over ran";
    EXPECT_TRUE(pumpUntil([&] { return own.queued() == 0; }))
        << "the event waits in Xlib's queue for the next one from the server";

    // One more hand-over took it, and the wake-up it sent posted no other.
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(looks, 2);
}
