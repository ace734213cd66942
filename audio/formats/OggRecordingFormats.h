// The devices' recording formats, read only (the program never writes them):
// "UGG file" (".UGG", the audio) and "EGG file" (".EGG", a recording's
// companion: the same audio with its marker table). Both are one Ogg stream
// of PCM or 4-bit IMA ADPCM; audio/formats/OggRecordingLayout.h has the layout.
//
// A stream whose codec identifier this program does not know prints
// "error - unsupported codec version!" on stdout and gives no reader.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace oggrec {
class ByteSource;
class OggRecordingStream;
} // namespace oggrec

namespace kelm {

// What the readers of both formats share: the audio, read as left-justified
// 32-bit integers, and the stream's facts, fixed when the reader is made.
class OggRecordingReader : public juce::AudioFormatReader
{
public:
    ~OggRecordingReader() override;

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

    // The stream is uncompressed PCM (its codec identifier begins with
    // "PCM "); false for the compressed codec.
    bool isPCM = false;
    // Granule positions of the pages flagged beginning and end of stream;
    // 0 where there is no such page or its granule is -1.
    std::int64_t bosGranule = 0;
    std::int64_t eosGranule = 0;

protected:
    // Takes the stream; opened() tells whether it holds a readable recording.
    OggRecordingReader(juce::InputStream* source, const juce::String& formatName, bool withMarkers);
    bool opened() const { return stream != nullptr; }

private:
    std::unique_ptr<oggrec::ByteSource> bytes;
    std::unique_ptr<oggrec::OggRecordingStream> stream;
};

// The formats' shared part: rates and depths the devices record, no writer.
class OggRecordingFormat : public juce::AudioFormat
{
public:
    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* destination, double sampleRate,
                                             unsigned int numChannels, int bitsPerSample,
                                             const juce::StringPairArray& metadata, int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

protected:
    using juce::AudioFormat::AudioFormat;
    // The framework's rule: a stream no reader takes goes back to the caller
    // unless deleteStreamIfOpeningFails says otherwise.
    static juce::AudioFormatReader* handOver(std::unique_ptr<OggRecordingReader> reader, bool opened,
                                             bool deleteStreamIfOpeningFails);
};

class UGGEncoderAudioFormat final : public OggRecordingFormat
{
public:
    // A ".UGG" file's reader: its metadata holds no cue entries.
    class Reader final : public OggRecordingReader
    {
    public:
        explicit Reader(juce::InputStream* source);
        using OggRecordingReader::opened;
    };

    UGGEncoderAudioFormat();
    juce::AudioFormatReader* createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
};

class EGGEncoderAudioFormat final : public OggRecordingFormat
{
public:
    // An ".EGG" file's reader. Its metadata is the marker table:
    // "NumCuePoints"; per marker i from 0 "Cue<i>Identifier", "Cue<i>Order"
    // and "Cue<i>Offset" (the frame within the file); "NumCueLabels"; per
    // marker "CueLabel<i>Identifier" and "CueLabel<i>Text" ("Dropout" or
    // "User").
    class Reader final : public OggRecordingReader
    {
    public:
        explicit Reader(juce::InputStream* source);
        using OggRecordingReader::opened;
    };

    EGGEncoderAudioFormat();
    juce::AudioFormatReader* createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
};

} // namespace kelm
