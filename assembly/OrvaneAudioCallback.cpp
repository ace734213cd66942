/*
 * Clears each output block to silence, lets the file player render over it while it plays, and
 * copies the opened device's figures into the shared status. linkPlayerToDevice carries the
 * status's sample rate and buffer size on to the player, so a device start reaches it through
 * change signals. The start callback has to come before the first block, because it sizes the work
 * buffer that the gain mode renders through.
 */
#include "assembly/OrvaneAudioCallback.h"

#include "audio/playback/FilePlayer.h"

#include <algorithm>

void linkPlayerToDevice(AudioDeviceStatus& status, FilePlayer& player, std::vector<sigslot::scoped_connection>& connections)
{
    player.sampleRate.setAlways(status.sampleRate.get());
    // The lambdas hold the player by reference, so the connections must be cleared before the
    // player goes.
    connections.emplace_back(status.sampleRate.changed.connect([&player](double rate) { player.sampleRate.setAlways(rate); }));
    player.blockSize.setAlways(status.bufferSize.get());
    connections.emplace_back(
        status.bufferSize.changed.connect([&player](unsigned long samples) { player.blockSize.setAlways(samples); }));
}

OrvaneAudioCallback::OrvaneAudioCallback(AudioDeviceStatus* s, FilePlayer* p) : status(s), player(p)
{
}

void OrvaneAudioCallback::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* output,
                                                           int numChannels, int numSamples,
                                                           const juce::AudioIODeviceCallbackContext&)
{
    if (output == nullptr || numChannels <= 0 || numSamples <= 0)
        return;
    // Silence comes first, so every early return below leaves a quiet block instead of old buffer
    // contents.
    for (int c = 0; c < numChannels; ++c)
        if (output[c] != nullptr)
            std::fill(output[c], output[c] + numSamples, 0.0f);
    if (player == nullptr || !player->IsPlayingNow())
        return;

    player->rendering = true;
    // Look again with the flag raised: the message thread lowers the playing
    // flag and then waits for ours, so one of the two always sees the other.
    if (player->IsPlayingNow())
        Render(output, numChannels, numSamples);
    player->rendering = false;
}

void OrvaneAudioCallback::Render(float* const* output, int numChannels, int numSamples) noexcept
{
    auto* stream = player->GetStream();
    if (stream == nullptr)
        return;

    // A block is played whole or not at all: with 300 samples ready for a block of 512, nothing is
    // read and the output stays silent.
    if (stream->GetNumReady() < numSamples)
    {
        // A shortage moves the position only when the file's own stream is playing and has reached
        // its end; it then jumps to the total length, past the unplayed tail. Any other shortage
        // leaves it where it was.
        auto* file = player->GetFileStream();
        if (file != nullptr && stream == file && file->IsEndOfFile())
            player->position = file->GetTotalLength();
        return;
    }

    // The envelope is given the position after this block: 48000 plus 512 samples gives 48512. The
    // player's own position moves only at the end.
    const auto endPosition = player->position.load() + static_cast<std::uint64_t>(numSamples);
    switch (player->renderMode.load())
    {
    case Player::renderIntoOutput:
        stream->Read(output, numChannels, numSamples);
        player->envelope.Apply(output, numChannels, numSamples, endPosition);
        break;
    case Player::renderWithGain:
        if (auto* work = player->GetWorkBuffer(numChannels, numSamples))
        {
            stream->Read(work, numChannels, numSamples);
            player->envelope.Apply(work, numChannels, numSamples, endPosition);
            // Read once, so the whole block has one gain: a sample of 0.8 at gain 0.5 comes out as
            // 0.4.
            const float gain = player->GetLinearGain();
            for (int c = 0; c < numChannels; ++c)
                if (output[c] != nullptr)
                    for (int i = 0; i < numSamples; ++i)
                        output[c][i] = work[c][i] * gain;
        }
        // A block the work buffer cannot hold (a device that gives more than
        // it announced) stays silent; the position still moves on.
        break;
    default:
        break;
    }
    player->position += static_cast<std::uint64_t>(numSamples);
}

void OrvaneAudioCallback::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr || status == nullptr)
        return;
    const auto channels = device->getActiveOutputChannels().countNumberOfSetBits();
    const auto buffer = device->getCurrentBufferSizeSamples();
    status->sampleRate.set(device->getCurrentSampleRate());
    status->counter.set(0);
    // Clamped before the cast, since a negative figure would wrap to a huge unsigned one.
    status->outputChannels.set(static_cast<unsigned long>(std::max(0, channels)));
    status->bufferSize.set(static_cast<unsigned long>(std::max(0, buffer)));
    status->inputLatency.set(static_cast<unsigned long>(std::max(0, device->getInputLatencyInSamples())));
    status->outputLatency.set(static_cast<unsigned long>(std::max(0, device->getOutputLatencyInSamples())));
    // The gain mode renders through the player's work buffer: size it for
    // this device before its first block.
    if (player != nullptr)
        player->PrepareWorkBuffer(channels, buffer);
}
