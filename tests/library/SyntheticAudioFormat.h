// An audio format for tests: a ".synth" file is one text line "rate frames
// channels", and its samples come from a function, so a test can claim any
// length or channel count without writing the audio. Reads can be held at a
// gate, which keeps a reading thread inside its read for as long as the test
// wants.
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace testing_support {

class SyntheticAudioFormat final : public juce::AudioFormat
{
public:
    using Signal = std::function<float(int channel, std::int64_t frame)>;

    explicit SyntheticAudioFormat(Signal s) : juce::AudioFormat("Synthetic file", ".synth"), signal(std::move(s)) {}

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor(juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        const auto words = juce::StringArray::fromTokens(in->readString(), " ", "");
        if (words.size() != 3)
        {
            if (deleteStreamIfOpeningFails)
                delete in;
            return nullptr;
        }
        return new Reader(in, *this, words[0].getDoubleValue(), words[1].getLargeIntValue(), words[2].getIntValue());
    }

    juce::AudioFormatWriter* createWriterFor(juce::OutputStream*, double, unsigned int, int,
                                             const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    // Reads wait from hold() until release().
    void hold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = true;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            held = false;
        }
        opened.notify_all();
    }
    // Reads waiting at the gate now.
    int waiting() const { return waitingReads.load(); }
    // Every read so far.
    int reads() const { return readCount.load(); }

    // Writes a file of this format.
    static bool write(const juce::File& file, double rate, std::int64_t frames, int channels)
    {
        return file.replaceWithText(juce::String(rate) + " " + juce::String(frames) + " " + juce::String(channels));
    }

private:
    class Reader final : public juce::AudioFormatReader
    {
    public:
        Reader(juce::InputStream* in, SyntheticAudioFormat& f, double rate, std::int64_t frames, int channels)
            : juce::AudioFormatReader(in, "Synthetic file"), format(f)
        {
            sampleRate = rate;
            lengthInSamples = frames;
            numChannels = static_cast<unsigned int>(channels);
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int count) override
        {
            format.waitAtGate();
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                {
                    auto* out = reinterpret_cast<float*>(dest[c]) + offset;
                    for (int i = 0; i < count; ++i)
                        out[i] = start + i < lengthInSamples ? format.signal(c, start + i) : 0.0f;
                }
            return true;
        }

    private:
        SyntheticAudioFormat& format;
    };

    void waitAtGate()
    {
        ++readCount;
        std::unique_lock<std::mutex> lock(mutex);
        ++waitingReads;
        opened.wait(lock, [this] { return !held; });
        --waitingReads;
    }

    Signal signal;
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    std::atomic<int> waitingReads { 0 };
    std::atomic<int> readCount { 0 };
};

} // namespace testing_support
