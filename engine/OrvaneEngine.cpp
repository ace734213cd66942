/*
 * Holds the engine's own copies of the sleep flag and the chosen output device: each is read once
 * at construction and then refreshed by a slot on its changed signal.
 */
#include "engine/OrvaneEngine.h"

#include "app/ApplicationSettings.h"

OrvaneEngine::OrvaneEngine(ApplicationSettings& s, OrvaneAppUpdater& u, FirmwareDataOTA& f, Property_Base<bool>& sleepFlag)
    : settings(s), appUpdater(u), firmwareData(f), suspended(sleepFlag.get())
{
    sleepConnection = sleepFlag.changed.connect(&OrvaneEngine::OnSuspendedChanged, this);
    outputConnection = settings.outputDevice.changed.connect(&OrvaneEngine::OnOutputDeviceChanged, this);
    // The connection reports later changes only, so the present name is taken over here.
    OnOutputDeviceChanged(settings.outputDevice.get());
}

OrvaneEngine::~OrvaneEngine() = default;

void OrvaneEngine::OnSuspendedChanged(bool nowSuspended)
{
    suspended = nowSuspended;
    ++suspendedChanges;
}

void OrvaneEngine::OnOutputDeviceChanged(const juce::String& name)
{
    wantedOutputDevice = name;
}
