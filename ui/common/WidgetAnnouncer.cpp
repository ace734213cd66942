/*
 * Keeps a bare pointer it does not own; the Linux fallback is built on the first call, even when
 * another is installed.
 */
#include "ui/common/WidgetAnnouncer.h"

#include "common/ThreadChecks.h"

namespace {

AccessibilityAnnouncer* installed = nullptr;

} // namespace

AccessibilityAnnouncer& widgetAnnouncer()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    static LinuxAccessibilityAnnouncer linuxAnnouncer;
    return installed != nullptr ? *installed : linuxAnnouncer;
}

void setWidgetAnnouncer(AccessibilityAnnouncer* announcer)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    installed = announcer;
}
