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

} // namespace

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
