#include "platform/desktop/X11Display.h"

#include <X11/Xlib.h>

bool x11DisplayAnswers(const std::string& name)
{
    if (name.empty())
        return false; // Xlib would take DISPLAY again
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}
