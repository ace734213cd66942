#include "lumara/mixer/AudioMixerOscRemoteControl.h"

#include <array>

AudioMixerOscRemoteControl::AudioMixerOscRemoteControl(AudioSources& s, LevelonInfo& processing,
                                                       LumaraSystemRecords::AudioDelay& delay, Osc::Connection& c)
    : sources(s), masterProcessing(processing), masterDelay(delay), connection(c)
{
}

bool AudioMixerOscRemoteControl::HandleOscMessage(const juce::String& address, const juce::OSCMessage&)
{
    static const std::array<const char*, 6> families {
        "/audioSource", "/wirelessAudioSource",  "/usbHostingAudioSource", "/audioProcessing",
        "/submix",      "/masterAudioProcessing"
    };
    for (const char* family : families)
    {
        // "/audioSourceX" is not of the family: only the name itself or a
        // path below it.
        if (address == family || address.startsWith(juce::String(family) + "/"))
            return true;
    }
    return false;
}
