// The console's audio mixer: its 33 audio sources, the master compressor and
// the master audio delay. It sends only through the connection it was given
// and keeps no reference to the remote control that builds it.
//
// Message thread only; destroyable at any time there.
#pragma once

#include "lumara/LumaraAudioSource.h"
#include "lumara/LumaraSystemRecords.h"
#include "records/ProcessingRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace juce {
class OSCMessage;
}

namespace Osc {
class Connection;
}

// It holds no bridges, sends nothing and applies nothing yet; it claims the
// addresses of its six families.
class AudioMixerOscRemoteControl
{
public:
    using AudioSources = std::array<LumaraAudioRecords::AudioSource, std::size_t(LumaraAudioRecords::audioSourceCount)>;

    AudioMixerOscRemoteControl(AudioSources& sources, LevelonInfo& masterProcessing,
                               LumaraSystemRecords::AudioDelay& masterDelay, Osc::Connection& connection);
    virtual ~AudioMixerOscRemoteControl() = default;

    AudioMixerOscRemoteControl(const AudioMixerOscRemoteControl&) = delete;
    AudioMixerOscRemoteControl& operator=(const AudioMixerOscRemoteControl&) = delete;

    // True when the address is one of "/audioSource", "/wirelessAudioSource",
    // "/usbHostingAudioSource", "/audioProcessing", "/submix",
    // "/masterAudioProcessing", or one of them followed by "/" and more.
    // Virtual so that tests can see when the dispatch offers a message.
    virtual bool HandleOscMessage(const juce::String& address, const juce::OSCMessage& message);

private:
    AudioSources& sources;
    LevelonInfo& masterProcessing;
    LumaraSystemRecords::AudioDelay& masterDelay;
    Osc::Connection& connection;
};
