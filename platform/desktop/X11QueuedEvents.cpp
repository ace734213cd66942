// JUCE keeps its X11 declarations behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/desktop/X11QueuedEvents.h"

#include "common/ThreadChecks.h"
#include "platform/desktop/X11ConnectionHooks.h"
#include "platform/desktop/X11Display.h"

#include <atomic>
#include <utility>

namespace {

// One hand-over waits at a time; it clears this before it looks, so that an
// event queued after the look posts the next one.
std::atomic<bool> handOverPosted { false };
// While a hand-over runs JUCE's reading: what that reading queues, it takes
// with the rest.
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

// On whichever thread read the event, with the display locked: it only
// posts.
void onEventQueued(::Display*)
{
    if (!handingOver && !handOverPosted.exchange(true))
        if (!juce::MessageManager::callAsync(handOver))
            handOverPosted = false;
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
    callOnEachQueuedEvent(display, onEventQueued);
    // What was queued before.
    if (XEventsQueued(display, QueuedAlready) > 0)
        onEventQueued(display);
}

void runAfterEachX11HandOverLooks(std::function<void()> step)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    afterLook = std::move(step);
}
