// Opens the output device named by the "OutputDevice" setting, never
// synchronously: each change of the setting closes what is open and starts
// a series of at most ten attempts, one per second, each trying 48 kHz and
// then 44.1 kHz with 1024-sample buffers. The first success registers the
// playback callback and gives the player back the recording it had loaded.
// Message thread only.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"

#include <juce_audio_devices/juce_audio_devices.h>

class OutputDeviceSetup
{
public:
    static constexpr int retryIntervalMs = 1000;
    static constexpr int maxAttempts = 10;
    static constexpr int bufferSize = 1024;

    OutputDeviceSetup(Property_Base<juce::String>& outputDevice, juce::AudioDeviceManager& deviceManager,
                      Property_Base<juce::StringArray>& playerFiles, juce::AudioIODeviceCallback& callback,
                      Clock& clock = systemClock());
    virtual ~OutputDeviceSetup();

    OutputDeviceSetup(const OutputDeviceSetup&) = delete;
    OutputDeviceSetup& operator=(const OutputDeviceSetup&) = delete;

    // Follows the setting from now on and starts the first series.
    void Start();

    // The setting changed (the name is read again at every attempt).
    void OnOutputDeviceChanged(const juce::String& name);
    // One attempt.
    void timerCallback();

    bool IsRetrying() const { return timer.isRunning(); }
    int GetAttempts() const { return outputAttempts; }
    const juce::StringArray& GetSavedPlayerFiles() const { return savedPlayerFiles; }

    // The request of one try.
    juce::AudioDeviceManager::AudioDeviceSetup MakeRequest(double sampleRate) const;

protected:
    // One try; answers the device manager's error text, empty on success.
    virtual juce::String OpenDevice(const juce::AudioDeviceManager::AudioDeviceSetup& request);

private:
    Property_Base<juce::String>& outputDevice;
    juce::AudioDeviceManager& deviceManager;
    Property_Base<juce::StringArray>& playerFiles;
    juce::AudioIODeviceCallback& callback;

    juce::StringArray savedPlayerFiles;
    int outputAttempts = 0;
    // The player's files are put aside in savedPlayerFiles until a device opens.
    bool filesPutAside = false;
    ClockTimer timer;
    sigslot::scoped_connection connection;
};
