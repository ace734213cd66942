#include "assembly/AudioFormatRegistry.h"

#include "audio/formats/KelmAudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

void registerOrvaneAudioFormats(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new kelm::LAMEEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::EGGEncoderAudioFormat(), false);
    // Our WAV format (the default) where the framework's basic formats put
    // theirs, then the framework's others in their order; there is no Core
    // Audio format on this platform.
    formats.registerFormat(new kelm::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new juce::FlacAudioFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
}
