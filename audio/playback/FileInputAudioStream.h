// The player's stream: reads a recording (one or more files played in
// order) through the program's format registry on a background thread,
// converts it to the output sample rate and buffers it ahead for the audio
// thread, which only copies. While nothing is open or everything is read,
// it is off that thread and costs it no wake-up.
#pragma once

#include "audio/playback/AudioStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace juce {
class AudioFormatManager;
}

class FileInputAudioStream : public FifoAudioStream, private juce::TimeSliceClient
{
public:
    // Files with more channels than this are refused rather than buffered.
    static constexpr int maxChannels = 32;

    // options: 0, plain reading, is the only form in use.
    FileInputAudioStream(juce::TimeSliceThread& thread, juce::AudioFormatManager& formats, int options);
    ~FileInputAudioStream() override;

    FileInputAudioStream(const FileInputAudioStream&) = delete;
    FileInputAudioStream& operator=(const FileInputAudioStream&) = delete;

    // Message thread; the audio thread must be outside the stream. Opens the
    // files in order, from their start; an empty list closes. Answers false
    // (and leaves nothing open) when a file cannot be read.
    bool Open(const juce::StringArray& files);
    void Close();
    bool IsOpen() const { return open.load(); }
    juce::String GetLastError() const;

    // Message thread; the audio thread must be outside the stream. Both keep
    // the place in the recording.
    void SetOutputSampleRate(double rate);
    void SetBlockSize(int samples);
    // Moves to an output sample position; answers false beyond the end.
    bool SetPosition(std::uint64_t outputSample);

    // Any thread.
    bool IsEndOfFile() const { return endOfFile.load(); }
    std::int64_t GetSourceLength() const { return sourceLength.load(); }
    // Source samples per output sample.
    double GetRatio() const { return ratio.load(); }
    double GetSourceSampleRate() const { return sourceRate.load(); }
    // The recording's length in output samples (truncated).
    std::uint64_t GetTotalLength() const;

private:
    int useTimeSlice() override;
    void RestartAt(std::int64_t sourcePosition); // with the lock held
    // Without the lock: back on the thread when there is something to read.
    void Resume();
    // With the lock held: source samples per output sample at this output rate.
    double RatioAt(double rate) const;
    // With the lock held: the source position of the first buffered sample
    // not yet heard, where a restart keeps the place in the recording.
    std::int64_t FirstUnheard() const;
    int Capacity() const;

    struct Source;

    juce::TimeSliceThread& thread;
    juce::AudioFormatManager& formats;

    mutable std::mutex mutex; // the readers and the read position, against the background thread
    std::unique_ptr<Source> source;
    juce::String lastError;
    double outputRate = 0.0;
    int blockSize = 0;

    std::atomic<bool> open { false };
    std::atomic<bool> endOfFile { false };
    std::atomic<std::int64_t> sourceLength { 0 };
    std::atomic<double> ratio { 1.0 };
    std::atomic<double> sourceRate { 0.0 };
};
