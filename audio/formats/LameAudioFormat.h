// "MP3 file" (".mp3"), encoded and decoded in process by libmp3lame.
//
// Writer: constant bit rate (one quality option per rate of bitRates), 44.1
// or 48 kHz, mono or stereo. The file starts with an ID3v2.4 tag, then
// LAME's Info frame, which is rewritten when the writer finishes, so that
// players know the exact length (frame count, encoder delay and padding).
// 16- and 24-bit writers take integer samples, a 32-bit writer floats.
//
// Reader: 16-bit samples from LAME's decoder (hip), the exact length the
// Info frame's LAME extension gives (the encoder's delay and the decoder's
// 529 samples skipped at the start, the padding cut at the end; without it,
// every decoded sample), and sample-accurate seeks over a frame index
// walked from the file: a seek decodes from a few frames before its target,
// enough to refill the bit reservoir, and gives the same samples as reading
// from the start. Sources of unknown length, other containers and streams
// other than Layer III are refused.
//
// Metadata: each ID3v2 user text frame (TXXX) is the metadata entry whose
// key is userTextKeyPrefix followed by the frame's description, and whose
// value is the frame's text. The writer writes one TXXX frame (UTF-8) for
// every key with that prefix, in the metadata's order, and ignores other
// keys; the reader lists the TXXX frames of the tags in front of the audio
// the same way (the first of equal descriptions; Latin-1 and UTF-16 text
// converted).
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <memory>

namespace kelm {

class LAMEEncoderAudioFormat final : public juce::AudioFormat
{
public:
    // kbit/s; getQualityOptions lists them in this order.
    static constexpr std::array<int, 6> bitRates { 128, 160, 192, 224, 256, 320 };
    static constexpr const char* userTextKeyPrefix = "TXXX:";

    // The quality option of a bit rate; -1 when it is not offered.
    static int qualityOptionIndexForBitRate(int kbps);

    LAMEEncoderAudioFormat();
    ~LAMEEncoderAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }
    juce::StringArray getQualityOptions() override;

    juce::AudioFormatReader* createReaderFor(juce::InputStream* source, bool deleteStreamIfOpeningFails) override;
    // nullptr (the stream stays with the caller) for another rate, channel
    // count, bit depth or quality option, or metadata too large for ID3v2.
    juce::AudioFormatWriter* createWriterFor(juce::OutputStream* destination, double sampleRate,
                                             unsigned int numChannels, int bitsPerSample,
                                             const juce::StringPairArray& metadata, int qualityOptionIndex) override;
    using juce::AudioFormat::createWriterFor;

    class Writer;
};

class LAMEEncoderAudioFormat::Writer final : public juce::AudioFormatWriter
{
public:
    ~Writer() override;

    bool write(const int** samplesToWrite, int numSamples) override;

    // Ends the stream: the encoder's last frames, then the Info frame
    // rewritten in place (left as first written when the stream cannot seek
    // back). Whether every byte was written; later writes fail. The
    // destructor finishes a writer that was not finished.
    bool finish();

private:
    friend class LAMEEncoderAudioFormat;
    struct Encoder;
    Writer(juce::OutputStream* destination, double sampleRate, unsigned int numChannels, unsigned int bitsPerSample,
           std::unique_ptr<Encoder> encoder);

    std::unique_ptr<Encoder> encoder;
    bool finished = false;
    bool failed = false;
};

} // namespace kelm
