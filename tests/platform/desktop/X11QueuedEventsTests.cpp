// The hand-over of the events that reads of the socket outside JUCE's loop
// leave in Xlib's queue, on JUCE's own connection and a display of the
// binary's own: an event that a request queues just after a hand-over has
// looked at the queue still reaches JUCE's loop, as do those that a flush,
// a look for another kind of event or a count of the pending ones read.
// Before X11's macros (Bool), which GoogleTest's names would meet.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/X11Display.h"
#include "platform/desktop/X11QueuedEvents.h"
#include "tests/support/MessagePump.h"

#include <functional>

#include <poll.h>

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
    // question, as a timer asking where the pointer is.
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
    // One event to the window from a connection of its own, which leaves it
    // on this connection's socket until the server's copy is there to read;
    // false when it never came. Sent from this connection, the flush that
    // sends it could read it back already on a loaded machine.
    [[nodiscard]] bool sendFromElsewhereAndLetItArrive()
    {
        ::Display* sender = XOpenDisplay(DisplayString(display));
        if (sender == nullptr)
            return false;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        XSendEvent(sender, window, False, NoEventMask, &event);
        XSync(sender, False);
        XCloseDisplay(sender);
        // The test is the message thread: nothing else reads the socket.
        pollfd socket { ConnectionNumber(display), POLLIN, 0 };
        return ::poll(&socket, 1, testing_support::boundedWaitMs(10000)) == 1;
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
    // A hand-over posted for an event that is gone by its turn.
    own.sendAndAsk();
    ASSERT_EQ(own.takeOwnEvents(), 1);

    // Just after that look, a request leaves another event in the queue.
    int looks = 0;
    runAfterEachX11HandOverLooks([&] {
        if (++looks == 1)
            own.sendAndAsk();
    });
    ASSERT_TRUE(pumpUntil([&] { return looks >= 1; })) << "the hand-over ran";
    EXPECT_TRUE(pumpUntil([&] { return own.queued() == 0; }))
        << "the event waits in Xlib's queue for the next one from the server";

    // One more hand-over took it, and posted no other of its own.
    ASSERT_TRUE(pumpPosted());
    EXPECT_GE(looks, 2);
    const int taken = looks;
    ASSERT_TRUE(pumpPosted());
    EXPECT_EQ(looks, taken);
}

namespace {

// Calls that read what the socket holds into Xlib's queue and are no
// request, so that Xlib runs no after-request function for them.
struct SocketRead
{
    const char* name;
    std::function<void(::Display*, ::Window)> read;
};

const SocketRead socketReads[] = {
    { "a flush", [](::Display* d, ::Window) { XFlush(d); } },
    { "a look for another kind of event",
      [](::Display* d, ::Window w) {
          XEvent none;
          (void) XCheckTypedWindowEvent(d, w, Expose, &none);
      } },
    { "a count of the pending events", [](::Display* d, ::Window) { (void) XPending(d); } },
};

} // namespace

TEST_F(X11HandOver, AnEventThatACallOtherThanARequestReadsReachesTheLoop)
{
    for (const auto& call : socketReads)
    {
        SCOPED_TRACE(call.name);
        ASSERT_TRUE(own.sendFromElsewhereAndLetItArrive()) << "the server's copy of the event";
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            call.read(own.display, own.window);
        }
        ASSERT_GT(own.queued(), 0) << "the call read the event into Xlib's queue";
        EXPECT_TRUE(pumpUntil([&] { return own.queued() == 0; })) << "the event waits in Xlib's queue";
        ASSERT_TRUE(pumpPosted());
    }
}
