// The waveform's timed runs, called by the recordings benchmarks' main.
#pragma once

namespace juce {
class AudioFormatManager;
class File;
} // namespace juce

// Prints the figures; 0 when every run could be made.
int runWaveformBenchmarks(juce::AudioFormatManager& formats, const juce::File& temp);
