// The one place the widgets send their screen-reader announcements: the
// announcer start-up installs from the shell platform, else the Linux one.
// Message thread.
#pragma once

#include "platform/desktop/Accessibility.h"

AccessibilityAnnouncer& widgetAnnouncer();

// announcer must outlive its installation; null puts the Linux one back.
void setWidgetAnnouncer(AccessibilityAnnouncer* announcer);
