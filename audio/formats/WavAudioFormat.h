// The program's "WAV file" format (".wav", ".bwf"), registered in place of
// the framework's. It reads through our own bounded chunk walk
// (audio/formats/WavChunks.h) rather than the framework's reader, which sizes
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

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A WAV file's header as the reader takes it, read on its own, for a caller
// that lists many files and reads no samples: the reader's rate, length and
// sample format, and its metadata keys and values in its order (by key),
// the values in UTF-8 as the reader converts them. Nothing when the reader
// would not read the stream (from its position; it is left anywhere), or
// when a key is beyond ASCII or two differ in letter case only, which the
// reader's case-blind list would join: a reader gives those.
struct WavHeader
{
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    unsigned int bitsPerSample = 0;
    bool usesFloatingPointData = false;
    std::vector<std::pair<std::string, std::string>> metadata;
};
std::optional<WavHeader> readWavHeader(juce::InputStream& source);

} // namespace kelm
