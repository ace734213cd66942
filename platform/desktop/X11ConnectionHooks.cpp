#include "platform/desktop/X11ConnectionHooks.h"

#include <X11/Xlibint.h>

#include <cstring>

#include <dlfcn.h>

namespace {

// Mesa names its entry after the extension; the GL dispatcher's own (an
// unnamed one) stays, as does any other vendor's.
bool isMesas(const _XExtension& extension)
{
    if (extension.close_display == nullptr || extension.name == nullptr || std::strcmp(extension.name, "GLX") != 0)
        return false;
    Dl_info library {};
    return ::dladdr(reinterpret_cast<void*>(extension.close_display), &library) != 0 && library.dli_fname != nullptr
           && std::strstr(library.dli_fname, "libGLX_mesa") != nullptr;
}

// One connection's conversions before ours, by event type.
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
constexpr int eventTypes = 128;
WireToEvent earlierConversions[eventTypes] {};
void (*onQueued)(Display*) = nullptr;

// Xlib converts an event as it takes it into the queue; true is kept.
Bool convertAndTell(Display* display, XEvent* converted, xEvent* wire)
{
    const auto earlier = earlierConversions[wire->u.u.type & (eventTypes - 1)];
    const Bool kept = earlier != nullptr ? earlier(display, converted, wire) : False;
    if (kept && onQueued != nullptr)
        onQueued(display);
    return kept;
}

} // namespace

void callOnEachQueuedEvent(_XDisplay* display, void (*queued)(_XDisplay*))
{
    onQueued = queued;
    // Types 0 and 1 are a reply's and an error's.
    for (int type = KeyPress; type < eventTypes; ++type)
    {
        const auto earlier = XESetWireToEvent(display, type, convertAndTell);
        if (earlier != convertAndTell)
            earlierConversions[type] = earlier;
    }
}

bool runMesasCloseOfDisplay(_XDisplay* display)
{
    for (_XExtension* extension = display->ext_procs; extension != nullptr; extension = extension->next)
        if (isMesas(*extension))
        {
            const auto close = extension->close_display;
            extension->close_display = nullptr;
            close(display, &extension->codes);
            return true;
        }
    return false;
}
