/*
 * Ties one file stream to the player's properties and play range. Changes of files, rate and block
 * size arrive through signals, and the handlers lower the playing flag and wait for the audio
 * thread before they work on the stream. Position and envelope both count in output samples, so a
 * new rate means adjusting both. Play starts a 50 ms timer whose Tick publishes the progress and,
 * at the end of the range, loops or pauses.
 */
#include "audio/playback/FilePlayer.h"

#include <algorithm>
#include <cmath>

FilePlayer::FilePlayer(juce::TimeSliceThread& thread, juce::AudioFormatManager& formats, Clock& c)
    : Player(c), stream(std::make_unique<FileInputAudioStream>(thread, formats, 0)), timer(c, [this] { Tick(); })
{
    connections.emplace_back(files.changed.connect(&FilePlayer::OnFilesChanged, this));
    connections.emplace_back(filePath.changed.connect(&FilePlayer::OnFilePathChanged, this));
    connections.emplace_back(sampleRate.changed.connect(&FilePlayer::OnSampleRateChanged, this));
    connections.emplace_back(blockSize.changed.connect(&FilePlayer::OnBlockSizeChanged, this));
    // The connections report later changes only, so the values already held are passed on by hand.
    stream->SetOutputSampleRate(sampleRate.get());
    stream->SetBlockSize(static_cast<int>(blockSize.get()));
    UpdatePositionRate();
}

void FilePlayer::UpdatePositionRate()
{
    positionRate.set(HasOutput() ? sampleRate.get() : stream->GetSourceSampleRate());
}

FilePlayer::~FilePlayer()
{
    // The timer goes first, as a looping tick raises the playing flag again.
    timer.stop();
    HaltRendering();
    connections.clear();
}

bool FilePlayer::IsOpen() const
{
    return stream->IsOpen();
}

std::uint64_t FilePlayer::GetTotalLength() const
{
    return stream->GetTotalLength();
}

void FilePlayer::OnFilesChanged(const juce::StringArray& list)
{
    timer.stop();
    HaltRendering();
    stream->Open(list);
    position = 0;
    envelope.SetLength(stream->GetTotalLength());
    UpdatePositionRate();
    // Rendering is not resumed: the new recording waits at its start for Play.
    playing.set(false);
    progress.set(0.0f);
}

template <typename Work>
bool FilePlayer::WhileHalted(Work&& work)
{
    // Read before the halt, which lowers this same flag.
    const bool wasPlaying = IsPlayingNow();
    if (!HaltRendering())
        return false;
    work();
    ResumeRendering(wasPlaying);
    return true;
}

void FilePlayer::OnFilePathChanged(const juce::String& path)
{
    files.set(path.isEmpty() ? juce::StringArray() : juce::StringArray(path));
}

void FilePlayer::OnSampleRateChanged(double rate)
{
    WhileHalted([this, rate] {
        // Taken before the stream learns the new rate. With a 48000 Hz source, going from 48000 to
        // 96000 output changes the ratio from 1 to 0.5, so position 1000 becomes 2000.
        const double oldRatio = stream->GetRatio();
        stream->SetOutputSampleRate(rate);
        const double newRatio = stream->GetRatio();
        // The same place in the recording, counted in the new rate.
        if (newRatio > 0.0)
            position = static_cast<std::uint64_t>(std::floor(static_cast<double>(position.load()) * oldRatio / newRatio));
        envelope.SetLength(stream->GetTotalLength());
    });
    UpdatePositionRate();
}

void FilePlayer::OnBlockSizeChanged(unsigned long samples)
{
    WhileHalted([this, samples] { stream->SetBlockSize(static_cast<int>(std::min<unsigned long>(samples, 1u << 16))); });
}

void FilePlayer::Play()
{
    if (!IsOpen())
        return;
    // Play during playback starts over: Stop rewinds to 0, then the check below moves up to the
    // envelope's first sample.
    if (IsPlayingNow())
        Stop();
    const auto first = envelope.FirstSample();
    if (position.load() < first)
        SetPosition(first);
    SetPlaying(true);
    timer.start(50);
}

void FilePlayer::Stop()
{
    timer.stop();
    Player::Stop();
    // Player::Stop has already halted and zeroed the position; halting again tells whether the
    // audio thread is out, and the stream is rewound only then.
    if (HaltRendering())
        stream->SetPosition(0);
    progress.set(0.0f);
}

bool FilePlayer::SetPosition(std::uint64_t outputSample)
{
    if (outputSample == position.load() || outputSample > GetTotalLength())
        return false;
    bool moved = false;
    const bool halted = WhileHalted([this, outputSample, &moved] {
        moved = stream->SetPosition(outputSample);
        if (moved)
            position = outputSample;
    });
    if (!halted)
        return false;
    UpdateProgress();
    return moved;
}

void FilePlayer::SetEnvelope(double start, double fadeInEnd, double fadeOutStart, double end)
{
    envelope.SetFractions(start, fadeInEnd, fadeOutStart, end);
}

void FilePlayer::UpdateProgress()
{
    const auto total = GetTotalLength();
    progress.set(total == 0 ? 0.0f
                            : static_cast<float>(std::min(1.0, static_cast<double>(position.load()) / static_cast<double>(total))));
}

void FilePlayer::Tick()
{
    UpdateProgress();
    const auto last = std::min(envelope.LastSample(), GetTotalLength());
    if (IsPlayingNow() && position.load() >= last)
    {
        if (loop.get())
        {
            const auto first = envelope.FirstSample();
            if (HaltRendering() && stream->SetPosition(first))
                position = first;
            // Returning early keeps the timer and the playing property on. If the move back
            // failed, the position is still at the end and the next tick tries again.
            ResumeRendering(true);
            return;
        }
        Pause();
        timer.stop();
    }
    playing.set(IsPlayingNow());
}
