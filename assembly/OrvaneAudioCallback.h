// The program's only audio device callback: renders the file player into
// the open output and publishes the device's figures, which the player follows.
#pragma once

#include "common/Property.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

class FilePlayer;

struct AudioDeviceStatus
{
    Property_Base<double> sampleRate { 0.0 };
    Property_Base<unsigned long> counter { 0 };
    Property_Base<unsigned long> outputChannels { 0 };
    Property_Base<unsigned long> bufferSize { 0 };
    Property_Base<unsigned long> inputLatency { 0 };
    Property_Base<unsigned long> outputLatency { 0 };
    Property_Base<juce::String> text;
};

// The player follows the device: it takes the status's sample rate and
// buffer size now and then every change of them, re-notifying the player
// even when it already holds the value.
void linkPlayerToDevice(AudioDeviceStatus& status, FilePlayer& player, std::vector<sigslot::scoped_connection>& connections);

class OrvaneAudioCallback : public juce::AudioIODeviceCallback
{
public:
    OrvaneAudioCallback(AudioDeviceStatus* status, FilePlayer* player);

    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

private:
    void Render(float* const* output, int numChannels, int numSamples) noexcept;

    AudioDeviceStatus* status;
    FilePlayer* player;
};
