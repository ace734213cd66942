// The program's one audio-format registry: its own formats first, so that a
// look-up by extension finds them before the framework's, then the
// framework's basic formats with WAV as the default.
#pragma once

namespace juce {
class AudioFormatManager;
}

void registerOrvaneAudioFormats(juce::AudioFormatManager& formats);
