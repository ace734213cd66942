// AccessibilityAnnouncer that records every announcement.
#pragma once

#include "common/ThreadChecks.h"
#include "platform/desktop/Accessibility.h"

#include <vector>

// Keeps announcements in the order they were made, with their priority, for a test to read from
// made; like the real announcer it insists on the message thread.
class FakeAccessibilityAnnouncer final : public AccessibilityAnnouncer
{
public:
    struct Announcement
    {
        std::string text;
        Priority priority = Priority::medium;
    };

    void announce(const std::string& text, Priority priority) override
    {
        ORVANE_ASSERT_MESSAGE_THREAD();
        made.push_back({ text, priority });
    }

    std::vector<Announcement> made;
};
