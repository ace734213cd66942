// What the application shell takes from the system, behind one object so
// that start-up can run in a test on fakes. Message thread.
#pragma once

#include <juce_core/juce_core.h>

class AudioSystem;
class Clock;
class FontCatalog;
class HttpsFetcher;
class InstanceLock;
class PowerEvents;
class UserNotifier;

class ShellPlatform
{
public:
    virtual ~ShellPlatform() = default;

    virtual InstanceLock& instanceLock() = 0;
    virtual FontCatalog& fonts() = 0;
    virtual PowerEvents& power() = 0;
    // First asked for at start-up once the checks have passed.
    virtual AudioSystem& audio() = 0;
    virtual HttpsFetcher& https() = 0;
    virtual UserNotifier& notifier() = 0;
    virtual Clock& clock() = 0;
    // Where the settings live; empty: the default file.
    virtual juce::File settingsFile() = 0;
    // Ends the message loop (the program then shuts down and exits).
    virtual void stopMessageLoop() = 0;
};
