/*
 * One ring of float samples per channel carries audio from a writer thread to a reader thread. The
 * AbstractFifo keeps the indices and the vectors hold the samples, so both must have the same
 * size, which Configure sets. Write and Read each reserve a span, copy, and publish it when the
 * scope object is destroyed on return.
 */
#include "audio/playback/AudioStream.h"

#include <algorithm>
#include <cstring>

FifoAudioStream::FifoAudioStream(int numChannels, int capacity) : fifo(std::max(2, capacity + 1))
{
    Configure(numChannels, capacity);
}

void FifoAudioStream::Configure(int numChannels, int capacity)
{
    capacity = std::max(1, capacity);
    // AbstractFifo keeps one slot empty to tell full from empty, so a capacity of 4 needs 5 slots.
    fifo.setTotalSize(capacity + 1);
    fifo.reset();
    channels.assign(static_cast<std::size_t>(std::max(1, numChannels)),
                    std::vector<float>(static_cast<std::size_t>(capacity + 1), 0.0f));
}

int FifoAudioStream::GetFreeSpace() const
{
    return fifo.getFreeSpace();
}

int FifoAudioStream::GetNumReady() const
{
    return fifo.getNumReady();
}

int FifoAudioStream::Write(const float* const* source, int numSourceChannels, int numSamples)
{
    if (source == nullptr || numSourceChannels <= 0 || numSamples <= 0)
        return 0;
    // The span is cut to the free space and may wrap: in an empty ring of 5 slots with the write
    // index at 3, 4 samples become 2 at slot 3 and 2 at slot 0.
    const auto scope = fifo.write(numSamples);
    const auto copy = [&](float* dest, int sourceChannel, int sourceOffset, int count) {
        if (count <= 0)
            return;
        const float* src = sourceChannel >= 0 ? source[sourceChannel] : nullptr;
        if (src != nullptr)
            std::memcpy(dest, src + sourceOffset, static_cast<std::size_t>(count) * sizeof(float));
        else
            std::fill(dest, dest + count, 0.0f);
    };
    for (std::size_t c = 0; c < channels.size(); ++c)
    {
        // A mono source goes to every ring channel; otherwise a channel without a source gets -1
        // and is zeroed, so no old samples stay in the span.
        const int from = static_cast<int>(c) < numSourceChannels ? static_cast<int>(c) : (numSourceChannels == 1 ? 0 : -1);
        copy(channels[c].data() + scope.startIndex1, from, 0, scope.blockSize1);
        copy(channels[c].data() + scope.startIndex2, from, scope.blockSize1, scope.blockSize2);
    }
    return scope.blockSize1 + scope.blockSize2;
}

int FifoAudioStream::Read(float* const* destination, int numDestChannels, int numSamples)
{
    if (destination == nullptr || numDestChannels <= 0 || numSamples <= 0)
        return 0;
    const auto scope = fifo.read(numSamples);
    // Can be less than numSamples; the destination past this count is left as it was.
    const int got = scope.blockSize1 + scope.blockSize2;
    const int streamChannels = static_cast<int>(channels.size());
    for (int d = 0; d < numDestChannels; ++d)
    {
        float* dest = destination[d];
        if (dest == nullptr)
            continue;
        const int from = d < streamChannels ? d : (streamChannels == 1 ? 0 : -1);
        if (from < 0)
        {
            std::fill(dest, dest + got, 0.0f);
            continue;
        }
        const float* src = channels[static_cast<std::size_t>(from)].data();
        if (scope.blockSize1 > 0)
            std::memcpy(dest, src + scope.startIndex1, static_cast<std::size_t>(scope.blockSize1) * sizeof(float));
        if (scope.blockSize2 > 0)
            std::memcpy(dest + scope.blockSize1, src + scope.startIndex2,
                        static_cast<std::size_t>(scope.blockSize2) * sizeof(float));
    }
    return got;
}

void FifoAudioStream::Reset()
{
    fifo.reset();
}
