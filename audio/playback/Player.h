// What the audio callback renders: a stream, a play position, a gain, a fade
// envelope and a work buffer, with the flags that hand the stream between
// the message thread and the audio thread.
#pragma once

#include "audio/playback/AudioStream.h"
#include "audio/playback/FadeEnvelope.h"
#include "common/Clock.h"
#include "common/Property.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Player
{
public:
    enum RenderMode : int
    {
        renderIntoOutput = 0, // the stream writes into the output, no gain
        renderWithGain = 1,   // through the work buffer, scaled by the gain
    };

    // The largest work buffer a device may ask for; a bigger device renders
    // silence in the gain mode rather than make the program allocate without bound.
    static constexpr int maxWorkChannels = 64;
    static constexpr int maxWorkSamples = 16384;

    explicit Player(Clock& clock = systemClock());
    virtual ~Player();

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    Property_Base<double> sampleRate { 48000.0 };
    Property_Base<unsigned long> blockSize { 440 };
    Property_Base<bool> playing { false };
    Property_Base<float> gain { 0.25118864f }; // linear, -12 dB

    // Set by the audio thread while it is inside the stream.
    std::atomic<bool> rendering { false };
    // The play position in output samples.
    std::atomic<std::uint64_t> position { 0 };
    std::atomic<int> renderMode { renderWithGain };
    FadeEnvelope envelope;

    virtual void Play();
    // Clears the playing flag and waits (boundedly) for the audio thread to leave the stream.
    virtual void Pause();
    virtual void Stop();

    // The stream the audio thread reads; may be null.
    virtual AudioStream* GetStream() noexcept = 0;

    // Audio thread: the playing flag and the gain as the message thread last set them.
    bool IsPlayingNow() const noexcept { return playingNow.load(); }
    float GetLinearGain() const noexcept { return linearGain.load(); }

    // Message thread, audio thread outside: room for channels x samples.
    // Sizes above the limits are refused and leave the buffer as it was.
    void PrepareWorkBuffer(int channels, int samples);
    // Audio thread: the work buffer's channel pointers when it holds at
    // least channels x samples, else null.
    float* const* GetWorkBuffer(int channels, int samples) noexcept;
    int GetWorkChannels() const noexcept { return workChannels.load(); }
    int GetWorkSamples() const noexcept { return workSamples.load(); }

protected:
    // Stops the audio thread from entering the stream and waits until it is
    // out; answers whether it is out. The flag stays down.
    bool HaltRendering();
    void ResumeRendering(bool play);
    void SetPlaying(bool play);

    Clock& clock;

private:
    std::atomic<bool> playingNow { false };
    std::atomic<float> linearGain { 0.25118864f };
    std::vector<std::vector<float>> work;
    std::vector<float*> workPointers;
    std::atomic<int> workChannels { 0 };
    std::atomic<int> workSamples { 0 };
    sigslot::scoped_connection gainConnection;
};
