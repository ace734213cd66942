// The program's file player: plays a recording (its files in order) from
// the file stream, within the play range of its envelope.
#pragma once

#include "audio/playback/FileInputAudioStream.h"
#include "audio/playback/Player.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace juce {
class AudioFormatManager;
}

class FilePlayer : public Player
{
public:
    FilePlayer(juce::TimeSliceThread& thread, juce::AudioFormatManager& formats, Clock& clock = systemClock());
    ~FilePlayer() override;

    // The recording's files in playing order; empty unloads.
    Property_Base<juce::StringArray> files;
    // One file to preview; sets files to it (empty unloads).
    Property_Base<juce::String> filePath;
    // Position over length, 0 to 1; refreshed while playing.
    Property_Base<float> progress { 0.0f };
    Property_Base<bool> loop { false };
    // The rate positions and lengths count in: the output's (sampleRate);
    // without an output (rate 0) the recording is read at its own rate,
    // the first file's, 0 while nothing is open. Follows both.
    Property_Base<double> positionRate { 0.0 };

    // Whether an output has given the player its rate: without one nothing
    // is rendered and the position does not move.
    bool HasOutput() const { return sampleRate.get() > 0.0; }

    void Play() override;
    void Stop() override;

    // Ignored when unchanged or beyond the recording.
    bool SetPosition(std::uint64_t outputSample);
    std::uint64_t GetTotalLength() const;
    bool IsOpen() const;
    // Fractions of the length: start, fade-in end, fade-out start, end (0 for the last two: the end).
    void SetEnvelope(double start, double fadeInEnd, double fadeOutStart, double end);

    AudioStream* GetStream() noexcept override { return stream.get(); }
    FileInputAudioStream* GetFileStream() noexcept { return stream.get(); }

private:
    void OnFilesChanged(const juce::StringArray& list);
    void OnFilePathChanged(const juce::String& path);
    void OnSampleRateChanged(double rate);
    void OnBlockSizeChanged(unsigned long samples);
    void UpdatePositionRate();
    void Tick();
    void UpdateProgress();
    // Runs work with the audio thread out of the stream, then lets it play on
    // as it was; does nothing and answers false when the thread stays inside.
    template <typename Work>
    bool WhileHalted(Work&& work);

    std::unique_ptr<FileInputAudioStream> stream;
    ClockTimer timer;
    std::vector<sigslot::scoped_connection> connections;
};
