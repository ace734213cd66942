// AccessibilityAnnouncer that records every announcement.
#pragma once

#include "platform/system/Accessibility.h"

#include <vector>

// Appends each announcement's text and priority to a public vector in call order, so a test can
// read back what was announced.
class FakeAccessibilityAnnouncer final : public AccessibilityAnnouncer
{
public:
    struct Announcement
    {
        std::string text;
        Priority priority = Priority::medium;
    };

    void announce(const std::string& text, Priority priority) override { made.push_back({text, priority}); }

    std::vector<Announcement> made;
};
