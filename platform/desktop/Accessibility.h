// Spoken announcements for assistive technology (a screen reader).
#pragma once

#include <string>

class AccessibilityAnnouncer
{
public:
    enum class Priority
    {
        low,
        medium,
        high
    };

    virtual ~AccessibilityAnnouncer() = default;

    // Message thread. Announces text when an assistive client listens;
    // otherwise nothing happens.
    virtual void announce(const std::string& text, Priority priority) = 0;
};

// JUCE's announcement service; JUCE 7 has no Linux backend for it, so on
// Linux nothing is heard, but the call is the one a later JUCE serves.
class LinuxAccessibilityAnnouncer final : public AccessibilityAnnouncer
{
public:
    void announce(const std::string& text, Priority priority) override;
};
