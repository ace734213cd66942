// JUCE keeps its X11 declarations behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/X11QueuedEvents.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/X11Display.h"

#include <atomic>
#include <utility>

namespace {

using AfterFunction = int (*)(::Display*);

AfterFunction earlierAfterFunction = nullptr;
// One hand-over waits at a time; it clears this before it looks, so that a
// request that leaves events after the look posts the next one.
std::atomic<bool> handOverPosted { false };
// While a hand-over sends its wake-up: what those requests leave, the wake-up
// hands over with the rest (a post of its own would post again, endlessly,
// before JUCE's loop read the wake-up).
thread_local bool handingOver = false;
std::function<void()> afterLook;

void handOver()
{
    handOverPosted = false;
    handingOver = true;
    takeQueuedX11Events();
    handingOver = false;
    if (afterLook)
        afterLook();
}

// Xlib calls it after each request, on whichever thread made it, with the
// display unlocked: it only reads the queue's length and posts.
int afterRequest(::Display* display)
{
    if (!handingOver && XQLength(display) > 0 && !handOverPosted.exchange(true))
        if (!juce::MessageManager::callAsync(handOver))
            handOverPosted = false;
    return earlierAfterFunction != nullptr ? earlierAfterFunction(display) : 0;
}

} // namespace

void takeEveryQueuedX11Event()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto earlier = XSetAfterFunction(display, afterRequest);
    if (earlier != afterRequest)
        earlierAfterFunction = earlier;
}

void runAfterEachX11HandOverLooks(std::function<void()> step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    afterLook = std::move(step);
}
