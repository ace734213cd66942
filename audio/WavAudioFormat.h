// The program's "WAV file" format (".wav", ".bwf"), registered in place of
// the framework's. It reads through our own bounded chunk walk
// (audio/WavChunks.h) rather than the framework's reader, which sizes
// buffers from a file's chunk lengths before checking them against the file.
//
// Reading gives the framework's metadata keys ("bwav ..." from "bext",
// "NumCuePoints" and "Cue" i "Identifier"/"Order"/"ChunkID"/"ChunkStart"/
// "BlockStart"/"Offset" from "cue ", "CueLabel" i "Identifier"/"Text" and
// "NumCueLabels" from LIST/adtl, "ChannelMask", LIST/INFO ids) and two of
// the program's own:
// - "IXML": the iXML chunk's text, whole;
// - "ConstantDropCues": "1" when the "cue " chunk is 20000 bytes or more, in
//   which case only its last point is listed, under index 1, while
//   "NumCuePoints" gives the whole count; "0" otherwise (every point listed).
// "NumCuePoints" never exceeds the points the chunk's bytes can hold.
//
// Writing takes the same keys: fmt (WAVE_FORMAT_EXTENSIBLE beyond 16 bits or
// two channels; 32 bits are IEEE float), bext, iXML, cue and LIST/adtl
// labels and notes, then the samples; a file past 4 GiB becomes RF64. The
// header is rewritten with the sizes when the writer is deleted, so the
// stream must be able to seek back.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kelm {

class WavAudioFormat final : public juce::AudioFormat
{
public:
    WavAudioFormat();

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isChannelLayoutSupported(const juce::AudioChannelSet& channelSet) override;

    juce::AudioFormatReader* createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* destination, double sampleRate,
                                             unsigned int numChannels, int bitsPerSample,
                                             const juce::StringPairArray& metadata, int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;
};

} // namespace kelm
