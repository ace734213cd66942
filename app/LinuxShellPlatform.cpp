#include "app/LinuxShellPlatform.h"

#include "common/Clock.h"
#include "platform/LinuxAudioSystem.h"
#include "platform/LinuxFontCatalog.h"
#include "platform/LinuxHttpsFetcher.h"
#include "platform/LinuxInstanceLock.h"
#include "platform/LinuxPowerEvents.h"
#include "platform/LinuxUserNotifier.h"

#include <juce_events/juce_events.h>

LinuxShellPlatform::LinuxShellPlatform() = default;

LinuxShellPlatform::~LinuxShellPlatform()
{
    // The power source may still post to the loop; it goes first.
    powerEvents.reset();
}

InstanceLock& LinuxShellPlatform::instanceLock()
{
    if (!lock)
        lock = std::make_unique<LinuxInstanceLock>();
    return *lock;
}

FontCatalog& LinuxShellPlatform::fonts()
{
    if (!fontCatalog)
        fontCatalog = std::make_unique<LinuxFontCatalog>();
    return *fontCatalog;
}

PowerEvents& LinuxShellPlatform::power()
{
    if (!powerEvents)
        powerEvents = std::make_unique<LinuxPowerEvents>();
    return *powerEvents;
}

AudioSystem& LinuxShellPlatform::audio()
{
    if (!audioSystem)
        audioSystem = std::make_unique<LinuxAudioSystem>();
    return *audioSystem;
}

HttpsFetcher& LinuxShellPlatform::https()
{
    if (!fetcher)
        fetcher = std::make_unique<LinuxHttpsFetcher>();
    return *fetcher;
}

UserNotifier& LinuxShellPlatform::notifier()
{
    if (!userNotifier)
        userNotifier = std::make_unique<LinuxUserNotifier>();
    return *userNotifier;
}

Clock& LinuxShellPlatform::clock()
{
    return systemClock();
}

void LinuxShellPlatform::stopMessageLoop()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
