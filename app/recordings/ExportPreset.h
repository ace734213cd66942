// The platform presets of the export panel: hosting services whose upload
// rules fix the format, rate, bit rate or depth and a loudness target.
#pragma once

#include <juce_core/juce_core.h>

#include <array>

struct ExportPreset
{
    juce::String name;      // text of the platform choice
    juce::String extension; // ".wav" or ".mp3": the format
    double sampleRate = 0.0;
    int bitRate = 0;  // kbit/s for MP3; 0 leaves the bit-rate choice as it is
    int bitDepth = 0; // 24 or 32 for WAV; 0 leaves the bit-depth choice as it is
    int loudness = 0; // target in LUFS (negative)
};

// Platform item ids 3 onwards, in this order.
extern const std::array<ExportPreset, 7> exportPresets;
