/*
 * Plays a list of files as one continuous stream, decoded ahead of time into the inherited ring.
 * The time-slice thread fills the ring in useTimeSlice, converting to the output rate where the
 * rates differ, while the audio thread takes samples out with Read. Calls on the message thread
 * change the source, rate, block size or position under the mutex, restart the ring through
 * RestartAt, then release the mutex and call Resume to put the stream back on the thread. The
 * mutex holds off only the slice: Read takes no lock, so the audio thread must be outside the
 * stream when the ring is reset or reshaped.
 */
#include "audio/playback/FileInputAudioStream.h"

#include "common/ThreadChecks.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The most output samples one slice makes, and the free space it waits for.
constexpr int chunkSamples = 4096;
constexpr int minimumCapacity = 65536;

} // namespace

// The opened files laid end to end on one timeline, counted in source samples. Files of 1000 and
// 500 samples get offsets 0 and 1000 and a length of 1500. The channel count is the largest among
// the files, and the rate is that of the first.
struct FileInputAudioStream::Source
{
    std::vector<std::unique_ptr<juce::AudioFormatReader>> readers;
    std::vector<std::int64_t> offsets; // first source sample of each reader
    std::int64_t length = 0;
    int channels = 1;
    double rate = 0.0;

    std::int64_t position = 0; // next source sample to read
    // One per channel, because each keeps the last input samples as history from one chunk to the
    // next.
    std::vector<std::unique_ptr<juce::LagrangeInterpolator>> interpolators;
    juce::AudioBuffer<float> in;
    juce::AudioBuffer<float> out;

    // Source samples [from, from + count) into in, silence past the end.
    void ReadSource(std::int64_t from, int count)
    {
        in.clear(0, count);
        int done = 0;
        for (std::size_t r = 0; r < readers.size() && done < count; ++r)
        {
            const auto begin = offsets[r];
            const auto end = begin + readers[r]->lengthInSamples;
            // Worked out again for each reader, so a request can cross a file boundary: 200
            // samples from 900 take 100 from the first file of 1000, then go on at sample 0 of the
            // next.
            const auto at = from + done;
            if (at >= end || at < begin)
                continue;
            const int n = static_cast<int>(std::min<std::int64_t>(count - done, end - at));
            std::vector<float*> dest(static_cast<std::size_t>(channels));
            for (int c = 0; c < channels; ++c)
                dest[static_cast<std::size_t>(c)] = in.getWritePointer(c, done);
            readers[r]->read(dest.data(), channels, at - begin, n);
            done += n;
        }
    }
};

FileInputAudioStream::FileInputAudioStream(juce::TimeSliceThread& t, juce::AudioFormatManager& f, int)
    : FifoAudioStream(2, 1), thread(t), formats(f)
{
}

FileInputAudioStream::~FileInputAudioStream()
{
    // Waits for a slice that is running now.
    thread.removeTimeSliceClient(this);
}

juce::String FileInputAudioStream::GetLastError() const
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(mutex);
    return lastError;
}

// Reads source and blockSize, so callers hold the mutex. Block sizes up to 16384 give the minimum
// of 65536; one of 32768 gives 131072.
int FileInputAudioStream::Capacity() const
{
    // Without a file nothing is buffered: the buffer is made when one opens.
    if (source == nullptr)
        return 1;
    return std::max(minimumCapacity, 4 * std::max(blockSize, chunkSamples));
}

// Files are opened before the mutex is taken, so a running slice is not held up by it. One
// unreadable or unsupported file rejects the whole list and leaves the stream without a source.
// Empty paths are skipped, and an empty list closes the stream and counts as success.
bool FileInputAudioStream::Open(const juce::StringArray& files)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto next = std::make_unique<Source>();
    juce::String error;
    for (const auto& path : files)
    {
        if (path.isEmpty())
            continue;
        std::unique_ptr<juce::AudioFormatReader> reader;
        if (juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile())
            reader.reset(formats.createReaderFor(juce::File(path)));
        if (reader == nullptr)
        {
            error = "Cannot read " + path;
            break;
        }
        if (reader->numChannels < 1 || static_cast<int>(reader->numChannels) > maxChannels || reader->lengthInSamples < 0
            || !(reader->sampleRate > 0.0))
        {
            error = "Unsupported audio layout in " + path;
            break;
        }
        if (next->readers.empty())
            next->rate = reader->sampleRate;
        next->channels = std::max(next->channels, static_cast<int>(reader->numChannels));
        next->offsets.push_back(next->length);
        next->length += reader->lengthInSamples;
        next->readers.push_back(std::move(reader));
    }
    if (error.isNotEmpty() || next->readers.empty())
        next.reset();

    {
        std::lock_guard<std::mutex> lock(mutex);
        lastError = error;
        // The source has to be in place first, since Capacity and RestartAt below both depend on
        // it.
        source = std::move(next);
        open = source != nullptr;
        // Kept apart from the source so that GetTotalLength can read it without the mutex.
        sourceLength = source != nullptr ? source->length : 0;
        sourceRate = source != nullptr ? source->rate : 0.0;
        Configure(source != nullptr ? source->channels : 2, Capacity());
        RestartAt(0);
    }
    // Called after the mutex is released: Resume waits for a running slice, which may itself be
    // waiting for the mutex, so holding it here would deadlock.
    Resume();
    return error.isEmpty();
}

void FileInputAudioStream::Close()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Open({});
}

void FileInputAudioStream::SetOutputSampleRate(double rate)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (rate == outputRate)
            return;
        // Compares ratios, not rates: for a 44100 Hz file, going from no output rate to 44100
        // keeps the ratio at 1.0 and the buffered audio stays.
        const bool fits = RatioAt(rate) == ratio.load();
        outputRate = rate;
        if (fits)
            return; // what is buffered still fits
        // What is buffered was made for the old rate.
        RestartAt(FirstUnheard());
    }
    Resume();
}

void FileInputAudioStream::SetBlockSize(int samples)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int before = Capacity();
        blockSize = std::clamp(samples, 0, 1 << 16);
        if (Capacity() == before)
            return;
        // Has to be read before Configure, which empties the ring and with it the count of unheard
        // samples.
        const auto from = FirstUnheard();
        Configure(source != nullptr ? source->channels : 2, Capacity());
        RestartAt(from);
    }
    Resume();
}

bool FileInputAudioStream::SetPosition(std::uint64_t outputSample)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (source == nullptr)
            return false;
        // Output samples to source samples: for a 24000 Hz file played at 48000 the ratio is 0.5,
        // so output sample 48000 is source sample 24000. A position exactly at the end is accepted
        // and leaves nothing to read.
        const auto at = static_cast<std::int64_t>(std::floor(static_cast<double>(outputSample) * ratio.load()));
        if (at > source->length)
            return false;
        RestartAt(at);
    }
    Resume();
    return true;
}

void FileInputAudioStream::Resume()
{
    if (endOfFile.load())
        return;
    // The removal waits for a slice in progress, including the thread's own
    // dropping of a client that answered -1, so the add below always stands.
    thread.removeTimeSliceClient(this);
    thread.addTimeSliceClient(this);
}

std::uint64_t FileInputAudioStream::GetTotalLength() const
{
    const double r = ratio.load();
    const auto n = sourceLength.load();
    return r > 0.0 ? static_cast<std::uint64_t>(static_cast<double>(n) / r) : 0;
}

// Source samples consumed per output sample: 2.0 for a 48000 Hz file played at 24000.
double FileInputAudioStream::RatioAt(double rate) const
{
    const double fileRate = source != nullptr ? source->rate : 0.0;
    // Before a device has started there is no output rate: read unconverted.
    return (rate > 0.0 && fileRate > 0.0) ? fileRate / rate : 1.0;
}

// The read position runs ahead of the listener by what the ring holds. At position 10000 with 4000
// samples ready and a ratio of 0.5, playback has reached 8000. Needs the old ratio and a ring not
// yet reset, so it is called before RestartAt changes both.
std::int64_t FileInputAudioStream::FirstUnheard() const
{
    const std::int64_t at = source != nullptr ? source->position : 0;
    const auto heard = static_cast<std::int64_t>(std::llround(GetNumReady() * ratio.load()));
    return std::max<std::int64_t>(0, at - heard);
}

// Callers hold the mutex. Having no source counts as the end of the file, so Resume then leaves
// the stream off the thread.
void FileInputAudioStream::RestartAt(std::int64_t sourcePosition)
{
    Reset();
    ratio = RatioAt(outputRate);
    endOfFile = source == nullptr;
    if (source == nullptr)
        return;
    source->position = std::clamp<std::int64_t>(sourcePosition, 0, source->length);
    // New interpolators, so that no history from the old position sounds at the new one.
    source->interpolators.clear();
    for (int c = 0; c < source->channels; ++c)
        source->interpolators.push_back(std::make_unique<juce::LagrangeInterpolator>());
    endOfFile = source->position >= source->length;
}

// The answer tells the thread when to call again: -1 takes the stream off, 5 waits that many
// milliseconds, 0 asks for another turn as soon as possible.
int FileInputAudioStream::useTimeSlice()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Nothing to read: off the thread until a file, a seek or a new rate
    // gives work again (Resume).
    if (source == nullptr || endOfFile.load())
        return -1;
    const int free = GetFreeSpace();
    // Neither branch below writes more than one chunk, so with this much room Write takes
    // everything and its answer need not be checked.
    if (free < chunkSamples)
        return 5;

    auto& s = *source;
    const double r = ratio.load();
    const std::int64_t remaining = s.length - s.position;
    if (r == 1.0)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(chunkSamples, remaining));
        s.in.setSize(s.channels, chunkSamples, false, false, true);
        s.ReadSource(s.position, n);
        Write(s.in.getArrayOfReadPointers(), s.channels, n);
        s.position += n;
    }
    else
    {
        // Enough source for one chunk of output, plus the interpolator's reach.
        const int wanted = static_cast<int>(std::ceil(chunkSamples * r)) + 8;
        const int available = static_cast<int>(std::min<std::int64_t>(wanted, remaining));
        int produce = chunkSamples;
        // Near the end only what the remaining source covers is made: 1000 samples at a ratio of
        // 2.0 give 500.
        if (available < wanted)
            produce = std::max(0, static_cast<int>(std::floor(available / r)));
        s.in.setSize(s.channels, wanted, false, false, true);
        s.out.setSize(s.channels, chunkSamples, false, false, true);
        s.ReadSource(s.position, available);
        int used = available;
        // Every channel gets the same counts and ratio, so the value kept from the last one holds
        // for all.
        for (int c = 0; c < s.channels; ++c)
            used = s.interpolators[static_cast<std::size_t>(c)]->process(r, s.in.getReadPointer(c), s.out.getWritePointer(c),
                                                                        produce, available, 0);
        Write(s.out.getArrayOfReadPointers(), s.channels, produce);
        // Moves on by what was consumed, so the extra samples read for the interpolator's reach
        // are read again next time. With 1 sample left at a ratio of 2.0 nothing is produced;
        // skipping that sample lets the position reach the end.
        s.position += std::max(used, produce == 0 ? available : 0);
    }
    // The next slice then answers -1, while Read can still drain what is buffered.
    if (s.position >= s.length)
        endOfFile = true;
    return 0;
}
