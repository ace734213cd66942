// A test-only stand-in for WAV files of any length: a ".WAV" file whose text
// is "length RATE FRAMES [CUE...]" opens as a reader of that rate and length
// with no audio, its cues in the WAV reader's metadata keys ("NumCuePoints",
// "Cue<i>Identifier", "Cue<i>Offset"); a cue written "d<offset>" is a
// dropout (bit 31 of its identifier). Any other file is left to the next
// format, so real WAV files still read. Hours of audio cost a line of text.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

class LengthOnlyWavFormat final : public juce::AudioFormat
{
public:
    LengthOnlyWavFormat() : juce::AudioFormat("Length-only WAV file", ".wav") {}

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return { 16 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor(juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        char head[7] = {};
        const bool ours = in->read(head, 7) == 7 && std::memcmp(head, "length ", 7) == 0;
        in->setPosition(0);
        if (!ours)
        {
            if (deleteStreamIfOpeningFails)
                delete in;
            return nullptr;
        }
        const auto words = juce::StringArray::fromTokens(in->readString(), " ", "");
        auto* reader = new Reader(in, words[1].getDoubleValue(), words[2].getLargeIntValue());
        reader->metadataValues.set("NumCuePoints", juce::String(words.size() - 3));
        for (int i = 3; i < words.size(); ++i)
        {
            const bool dropout = words[i].startsWith("d");
            const juce::String index(i - 3);
            reader->metadataValues.set("Cue" + index + "Identifier", juce::String(dropout ? 0x80000001u : 1u));
            reader->metadataValues.set("Cue" + index + "Offset", words[i].trimCharactersAtStart("d"));
        }
        return reader;
    }

    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    // Cues as frame offsets; a negative one is a dropout at its magnitude.
    static bool write(const juce::File& file, double rate, std::int64_t frames,
                      const std::vector<std::int64_t>& cues = {})
    {
        juce::String text;
        text << "length " << rate << " " << frames;
        for (const auto cue : cues)
            text << " " << (cue < 0 ? "d" + juce::String(-cue) : juce::String(cue));
        return file.replaceWithText(text);
    }

private:
    class Reader final : public juce::AudioFormatReader
    {
    public:
        Reader(juce::InputStream* in, double rate, std::int64_t frames)
            : juce::AudioFormatReader(in, "Length-only WAV file")
        {
            sampleRate = rate;
            lengthInSamples = frames;
            numChannels = 1;
            bitsPerSample = 16;
        }

        bool readSamples(int* const* dest, int numDest, int offset, juce::int64, int count) override
        {
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::fill(dest[c] + offset, dest[c] + offset + count, 0);
            return true;
        }
    };
};

} // namespace testing_support
