#include "assembly/AudioFormatRegistry.h"

#include "audio/KelmAudioFormats.h"
#include "audio/OggRecordingFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

void registerOrvaneAudioFormats(juce::AudioFormatManager& formats)
{
    formats.registerFormat(new kelm::LAMEEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::UGGEncoderAudioFormat(), false);
    formats.registerFormat(new kelm::EGGEncoderAudioFormat(), false);
    // WAV (the default), AIFF, FLAC, Ogg-Vorbis; there is no Core Audio
    // format on this platform.
    formats.registerBasicFormats();
}
