// JUCE keeps its X11 declarations behind this switch.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// JUCE's entry for running the loop's callback of one descriptor.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "platform/desktop/X11Display.h"

#include "platform/desktop/X11ConnectionHooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>

namespace {

// Xlib's own when nothing else was set: it prints the error and exits.
std::atomic<XErrorHandler> handlerBefore { nullptr };

int onXError(::Display* display, XErrorEvent* event)
{
    constexpr unsigned char setInputFocus = 42; // X_SetInputFocus
    if (event->error_code == BadWindow || event->error_code == BadDrawable
        || (event->error_code == BadMatch && event->request_code == setInputFocus))
        return 0;
    const auto before = handlerBefore.load();
    return before != nullptr ? before(display, event) : 0;
}

// Made before the connection breaks: the handler only prints it.
std::string lostLine;
XIOErrorHandler juceHandler = nullptr;

int onDisplayLost(::Display* display)
{
    std::fprintf(stderr, "%s\n", lostLine.c_str());
    std::fflush(stderr);
    if (juceHandler != nullptr)
        juceHandler(display);
    // Xlib would call exit() on return, running the static destructors
    // under the threads still running; the same status without them.
    std::_Exit(1);
}

} // namespace

void passOverX11ErrorsOfGoneWindows()
{
    const auto earlier = XSetErrorHandler(onXError);
    if (earlier != onXError)
        handlerBefore = earlier;
}

bool x11DisplayAnswers()
{
    passOverX11ErrorsOfGoneWindows();
    // JUCE would fall back to ":0.0": a display the user did not name is not
    // where the windows should appear.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    // Through the connection JUCE opens for its windows anyway: a second
    // connection, made and closed first, costs the start-up a handshake and
    // its replies.
    auto* x11 = juce::XWindowSystem::getInstance();
    return x11 != nullptr && x11->getDisplay() != nullptr;
}

void flushX11Display()
{
    if (auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = x11->getDisplay())
            XFlush(display);
}

void sayWhenX11DisplayIsLost(const std::string& line)
{
    juce::XWindowSystem::getInstance();
    lostLine = line;
    const auto earlier = XSetIOErrorHandler(onDisplayLost);
    if (earlier != onDisplayLost)
        juceHandler = earlier;
}

void takeQueuedX11Events()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* xlib = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (xlib->xEventsQueued(display, QueuedAlready) == 0)
            return;
    }
    // Not an event sent to ourselves to wake the loop: any read of the
    // socket before the loop's (a flush, a round trip on another thread)
    // may take that too into the queue.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(xlib->xConnectionNumber(display));
}

bool letGoOfX11OpenGLState()
{
    auto* x11 = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (!runMesasCloseOfDisplay(display))
            return false;
    }
    // The renderer's threads had heaps of their own, now free but kept.
    ::malloc_trim(0);
    return true;
}

void trimOpenGLThreadsHeapsAsTheyFree()
{
    // glibc's values until its first large free; setting them keeps them.
    constexpr int firstThreshold = 128 * 1024;
    static const bool fixed = ::mallopt(M_MMAP_THRESHOLD, firstThreshold) == 1
                              && ::mallopt(M_TRIM_THRESHOLD, firstThreshold) == 1;
    (void) fixed;
}
