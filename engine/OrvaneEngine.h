// The engine: owner of every long-lived object of the program that is not
// user interface. The application builds exactly one after the settings, the
// self-updater and the firmware data, and destroys it before them.
//
// Stand-in: the audio device manager, the HID device table and its thread,
// the firmware updater, the transmitter jobs, the session, the player, the
// library, the pad assigner, the USB detector, the audio formats, the console
// records and the user-interface state are not here yet. What it does do is
// keep the references and follow the two values the real engine follows:
// the sleep flag (as its session will) and the chosen output device (as its
// output timer will), through connections scoped to its own life.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"

#include <juce_core/juce_core.h>

class ApplicationSettings;
class FirmwareDataOTA;
class OrvaneAppUpdater;

class OrvaneEngine
{
public:
    OrvaneEngine(ApplicationSettings& settings, OrvaneAppUpdater& appUpdater, FirmwareDataOTA& firmwareData,
                 Property_Base<bool>& sleepFlag);
    ~OrvaneEngine();

    OrvaneEngine(const OrvaneEngine&) = delete;
    OrvaneEngine& operator=(const OrvaneEngine&) = delete;

    ApplicationSettings& settings;
    OrvaneAppUpdater& appUpdater;
    FirmwareDataOTA& firmwareData;

    // The sleep state as last seen, and how many changes were seen.
    bool suspended = false;
    int suspendedChanges = 0;
    // The output device the engine would open next.
    juce::String wantedOutputDevice;

private:
    void OnSuspendedChanged(bool nowSuspended);
    void OnOutputDeviceChanged(const juce::String& name);

    sigslot::scoped_connection sleepConnection;
    sigslot::scoped_connection outputConnection;
};
