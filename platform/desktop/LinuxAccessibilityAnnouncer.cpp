/*
 * Passes an announcement to JUCE on the message thread, reading the text as UTF-8 and mapping any
 * priority but low and high to medium.
 */
#include "platform/desktop/Accessibility.h"

#include "common/ThreadChecks.h"

#include <juce_gui_basics/juce_gui_basics.h>

void LinuxAccessibilityAnnouncer::announce(const std::string& text, Priority priority)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    using P = juce::AccessibilityHandler::AnnouncementPriority;
    const P p = priority == Priority::low ? P::low : priority == Priority::high ? P::high : P::medium;
    juce::AccessibilityHandler::postAnnouncement(juce::String::fromUTF8(text.c_str()), p);
}
