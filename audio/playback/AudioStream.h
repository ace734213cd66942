// Blocks of float audio handed from a producer thread to the audio thread.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class AudioStream
{
public:
    virtual ~AudioStream() = default;

    // Samples per channel that Write can take now.
    virtual int GetFreeSpace() const = 0;
    // Appends up to numSamples samples of numChannels source channels; answers how many it took.
    virtual int Write(const float* const* source, int numChannels, int numSamples) = 0;
    // Samples per channel that Read can give now.
    virtual int GetNumReady() const = 0;
    // Takes up to numSamples samples into every one of numChannels destination
    // channels (channels the stream does not have are filled as the stream
    // decides, never left untouched); answers how many it gave.
    virtual int Read(float* const* destination, int numChannels, int numSamples) = 0;
    // Drops everything buffered. Neither side may be inside the stream.
    virtual void Reset() = 0;
};

// A fixed ring: one writer thread, one reader thread, no locks. A mono
// stream feeds every destination channel; a stream with more channels feeds
// the destination channel of the same number and silences the rest.
class FifoAudioStream : public AudioStream
{
public:
    FifoAudioStream(int numChannels, int capacity);

    int GetFreeSpace() const override;
    int Write(const float* const* source, int numChannels, int numSamples) override;
    int GetNumReady() const override;
    int Read(float* const* destination, int numChannels, int numSamples) override;
    void Reset() override;

    int GetNumChannels() const { return static_cast<int>(channels.size()); }
    int GetCapacity() const { return fifo.getTotalSize() - 1; }

protected:
    // New shape, buffer emptied. Neither side may be inside the stream.
    void Configure(int numChannels, int capacity);

private:
    juce::AbstractFifo fifo;
    std::vector<std::vector<float>> channels;
};
