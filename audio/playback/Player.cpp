/*
 * Holds the handshake that takes the stream away from the audio thread and gives it back, and the
 * work buffer for rendering with gain. Halting lowers an atomic flag and polls until the audio
 * thread reports it is out; the playing property is set separately, so a brief halt is not
 * announced to listeners.
 */
#include "audio/playback/Player.h"

#include "common/ThreadChecks.h"

#include <algorithm>

Player::Player(Clock& c) : clock(c)
{
    // Copies the gain into an atomic that the audio thread can read without touching the property.
    gainConnection = gain.changed.connect([this](float g) { linearGain = g; });
}

Player::~Player() = default;

void Player::SetPlaying(bool play)
{
    playingNow = play;
    playing.set(play);
}

bool Player::HaltRendering()
{
    // The wait below ends after at most 99 sleeps of 10 ms, about one second.
    playingNow = false;
    // The audio thread raises its flag before it looks at playingNow again,
    // so once the flag reads down here it stays out of the stream.
    for (int i = 0; i < 99 && rendering.load(); ++i)
        clock.sleepMs(10);
    return !rendering.load();
}

void Player::ResumeRendering(bool play)
{
    playingNow = play;
}

void Player::Play()
{
    if (GetStream() == nullptr)
        return;
    SetPlaying(true);
}

void Player::Pause()
{
    HaltRendering();
    playing.set(false);
}

void Player::Stop()
{
    Pause();
    position = 0;
}

void Player::PrepareWorkBuffer(int channels, int samples)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (channels <= 0 || samples <= 0 || channels > maxWorkChannels || samples > maxWorkSamples)
        return;
    if (channels <= workChannels.load() && samples <= workSamples.load())
        return;
    // Each dimension only grows: holding 2 x 512, a request for 1 x 1024 gives 2 x 1024.
    const int c = std::max(channels, workChannels.load());
    const int n = std::max(samples, workSamples.load());
    work.assign(static_cast<std::size_t>(c), std::vector<float>(static_cast<std::size_t>(n), 0.0f));
    // The assign above replaced the channel storage, so the old pointers are void.
    workPointers.clear();
    for (auto& ch : work)
        workPointers.push_back(ch.data());
    workChannels = c;
    workSamples = n;
}

float* const* Player::GetWorkBuffer(int channels, int samples) noexcept
{
    if (channels <= 0 || samples <= 0 || channels > workChannels.load() || samples > workSamples.load())
        return nullptr;
    return workPointers.data();
}
