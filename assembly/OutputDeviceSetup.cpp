#include "assembly/OutputDeviceSetup.h"

#include "common/ThreadChecks.h"

OutputDeviceSetup::OutputDeviceSetup(Property_Base<juce::String>& o, juce::AudioDeviceManager& d,
                                     Property_Base<juce::StringArray>& f, juce::AudioIODeviceCallback& c, Clock& clock)
    : outputDevice(o), deviceManager(d), playerFiles(f), callback(c), timer(clock, [this] { timerCallback(); })
{
    ORVANE_ASSERT_MESSAGE_THREAD();
}

OutputDeviceSetup::~OutputDeviceSetup()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    timer.stop();
}

void OutputDeviceSetup::Start()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    connection = outputDevice.changed.connect(&OutputDeviceSetup::OnOutputDeviceChanged, this);
    OnOutputDeviceChanged(outputDevice.get());
}

void OutputDeviceSetup::OnOutputDeviceChanged(const juce::String&)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    timer.stop();
    // While the files are put aside (a series runs, or the last one gave up)
    // the player's list is empty or newer: keep the aside list unless the
    // player has loaded something since.
    const juce::StringArray current = playerFiles.get();
    if (!filesPutAside || !current.isEmpty())
        savedPlayerFiles = current;
    filesPutAside = !savedPlayerFiles.isEmpty();
    if (!current.isEmpty())
        playerFiles.set({});
    deviceManager.closeAudioDevice();
    deviceManager.removeAudioCallback(&callback);
    outputAttempts = 0;
    timer.start(retryIntervalMs);
}

juce::AudioDeviceManager::AudioDeviceSetup OutputDeviceSetup::MakeRequest(double sampleRate) const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    juce::AudioDeviceManager::AudioDeviceSetup request;
    request.outputDeviceName = outputDevice.get();
    request.inputDeviceName = {};
    request.sampleRate = sampleRate;
    request.bufferSize = bufferSize;
    request.inputChannels.clear();
    request.useDefaultInputChannels = true;
    request.outputChannels.clear();
    request.outputChannels.setRange(0, 2, true);
    request.useDefaultOutputChannels = true;
    return request;
}

juce::String OutputDeviceSetup::OpenDevice(const juce::AudioDeviceManager::AudioDeviceSetup& request)
{
    return deviceManager.initialise(0, 2, nullptr, true, {}, &request);
}

void OutputDeviceSetup::timerCallback()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto error = OpenDevice(MakeRequest(48000.0));
    if (error.isNotEmpty())
        error = OpenDevice(MakeRequest(44100.0));
    if (error.isEmpty())
    {
        timer.stop();
        // The manager registers a callback once and tells it about the open
        // device before the first block.
        deviceManager.addAudioCallback(&callback);
        playerFiles.set(savedPlayerFiles);
        filesPutAside = false;
    }
    if (++outputAttempts >= maxAttempts)
        timer.stop();
}
