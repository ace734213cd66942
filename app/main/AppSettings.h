// The program's own settings page over the right-hand area, opened from the
// title bar: the local recordings folder, the output device, the firmware
// window and the factory reset, the program version.
//
// Stand-in: it holds no controls and draws nothing; the main component shows
// and hides it with the engine's settings-page flag.
#pragma once

#include "common/sigslot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ApplicationSettings;
class OutputDeviceWatcher;

class AppSettings final : public juce::Component
{
public:
    // restart is held and raised nowhere; the two requests open the firmware
    // and factory-reset windows.
    AppSettings(ApplicationSettings& settings, OutputDeviceWatcher& watcher, sigslot::signal_st<>& restart,
                sigslot::signal<>& firmwareUpdateRequest, sigslot::signal<>& factoryResetRequest)
        : settings(settings),
          watcher(watcher),
          restart(restart),
          firmwareUpdateRequest(firmwareUpdateRequest),
          factoryResetRequest(factoryResetRequest)
    {
        setVisible(false);
    }

    ApplicationSettings& settings;
    OutputDeviceWatcher& watcher;
    sigslot::signal_st<>& restart;
    sigslot::signal<>& firmwareUpdateRequest;
    sigslot::signal<>& factoryResetRequest;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSettings)
};
