// The program's own audio formats, registered ahead of the framework's: MP3
// through LAME (the devices' recording formats UGG and EGG are in
// audio/OggRecordingFormats.h).
//
// MP3 is a placeholder until it is built: it claims its name and extension,
// so look-ups by extension already resolve to it, but it reads and writes
// nothing (readers and writers are never created).
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelm {

class PlaceholderAudioFormat : public juce::AudioFormat
{
public:
    PlaceholderAudioFormat(juce::StringRef name, juce::StringRef extensions);

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* destination, double sampleRate, unsigned int numChannels,
                                             int bitsPerSample, const juce::StringPairArray& metadata,
                                             int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;
};

class LAMEEncoderAudioFormat final : public PlaceholderAudioFormat
{
public:
    LAMEEncoderAudioFormat() : PlaceholderAudioFormat("MP3 file", ".mp3") {}
};

} // namespace kelm
