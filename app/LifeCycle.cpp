/*
 * Turns power notices into the isSuspended flag and restart requests into a rebuild on the same
 * object. initialise starts the platform's power source and shutdown stops it. A request only
 * queues a callback on the message loop; Restart then runs shutdown before initialise, so that
 * pair must bear being repeated.
 */
#include "app/LifeCycle.h"

#include "platform/desktop/PowerEvents.h"

ApplicationWithLifeCycleSupport::ApplicationWithLifeCycleSupport(std::unique_ptr<ShellPlatform> p)
    : shellPlatform(std::move(p))
{
    restartConnection = restartRequested.connect(&ApplicationWithLifeCycleSupport::OnRestartRequested, this);
}

ApplicationWithLifeCycleSupport::~ApplicationWithLifeCycleSupport()
{
    // A queued rebuild holds only a weak reference, so from here its lock fails and it returns
    // before touching this object.
    alive.reset();
    DeregisterForPowerNotifications();
}

void ApplicationWithLifeCycleSupport::initialise(const juce::String&)
{
    RegisterForPowerNotifications();
}

void ApplicationWithLifeCycleSupport::shutdown()
{
    DeregisterForPowerNotifications();
}

void ApplicationWithLifeCycleSupport::RegisterForPowerNotifications()
{
    // The notices arrive on the message thread and stop with stop(), so the
    // handler never outlives this object.
    powerRegistered = shellPlatform->power().start([this](PowerEvents::Change change) {
        if (change == PowerEvents::Change::suspending)
            suspended();
        else
            resumed();
    });
    // Counts successful starts and never goes down: a start-up and one restart, both registered,
    // give 2.
    if (powerRegistered)
        ++registrations;
}

void ApplicationWithLifeCycleSupport::DeregisterForPowerNotifications()
{
    if (!powerRegistered)
        return;
    shellPlatform->power().stop();
    powerRegistered = false;
}

void ApplicationWithLifeCycleSupport::suspended()
{
    isSuspended.set(true);
}

void ApplicationWithLifeCycleSupport::resumed()
{
    isSuspended.set(false);
}

void ApplicationWithLifeCycleSupport::OnRestartRequested()
{
    // Several requests before the rebuild make one rebuild.
    if (restartPending)
        return;
    restartPending = true;
    juce::MessageManager::callAsync([this, token = std::weak_ptr<bool>(alive)] {
        if (!token.lock())
            return;
        // Cleared before the rebuild, so a request made during it queues another.
        restartPending = false;
        Restart();
    });
}

void ApplicationWithLifeCycleSupport::Restart()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i))
            c->setVisible(false);
    juce::PopupMenu::dismissAllActiveMenus();

    // Virtual, as is initialise below, so a derived class's overrides run here too.
    shutdown();

    juce::Typeface::clearTypefaceCache();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

    initialise({});
}
