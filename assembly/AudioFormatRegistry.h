// The program's one audio-format registry: its own MP3, UGG and EGG formats
// first, so that a look-up by extension finds them before the framework's,
// then its own WAV format as the default, then the framework's AIFF, FLAC
// and Ogg-Vorbis.
#pragma once

namespace juce {
class AudioFormatManager;
}

void registerOrvaneAudioFormats(juce::AudioFormatManager& formats);
