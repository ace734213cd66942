// The program's application base: follows the computer's sleep and wake,
// holds the suspended flag that the device sessions follow, and rebuilds the
// whole user interface and engine in place on request.
#pragma once

#include "app/ShellPlatform.h"
#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ApplicationWithLifeCycleSupport : public juce::JUCEApplication
{
public:
    explicit ApplicationWithLifeCycleSupport(std::unique_ptr<ShellPlatform> platform);
    ~ApplicationWithLifeCycleSupport() override;

    // True from a sleep notice until the wake notice. Connections to it must
    // be scoped to their owner: a restart destroys and rebuilds the owners.
    Property_Base<bool> isSuspended {false};
    // Emitting it rebuilds the user interface and engine. The rebuild runs
    // from the message loop once the emitting call has returned, since the
    // emitter (a page of the window) is destroyed by it.
    sigslot::signal_st<> restartRequested;

    // Registers for sleep and wake.
    void initialise(const juce::String& commandLine) override;
    // Deregisters; harmless without a registration and when repeated.
    void shutdown() override;
    void suspended() override;
    void resumed() override;

    // The in-place restart, at once: hides every top-level window, dismisses
    // pop-up menus, shuts down, empties the typeface cache, clears the
    // default look and feel and starts up again with an empty command line.
    void Restart();

    bool isPowerRegistered() const { return powerRegistered; }
    int powerRegistrations() const { return registrations; }
    ShellPlatform& platform() const { return *shellPlatform; }

protected:
    void RegisterForPowerNotifications();
    void DeregisterForPowerNotifications();

private:
    void OnRestartRequested();

    std::unique_ptr<ShellPlatform> shellPlatform;
    bool powerRegistered = false;
    int registrations = 0;
    bool restartPending = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    sigslot::scoped_connection restartConnection;
};
