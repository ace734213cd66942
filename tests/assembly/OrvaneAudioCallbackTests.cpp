/*
 * Drives the audio callback with a fake output device and a real FilePlayer that reads WAV files
 * from a temporary folder. The player is linked to the device status, so starting a device
 * publishes its rate and block size and the player sizes its work buffer from them. Blocks are
 * pulled by hand with Render and compared with the function that wrote the file, except in the
 * pausing test, where the device runs its own thread. A test that wants sound must load first and
 * let the background thread fill the stream, or it would render an underrun.
 */
#include "assembly/OrvaneAudioCallback.h"
#include "audio/playback/FilePlayer.h"
#include "tests/assembly/FakeAudioDeviceType.h"
#include "tests/audio/AudioTestFiles.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::FakeAudioDevice;
using testing_support::FakeAudioLog;
using testing_support::FakeOutput;

// A pure function of channel and frame, so a test can recompute the value expected at any
// position. The channel shifts the phase, which makes swapped channels visible: frame 0 is 0 on
// channel 0 and about 0.673 on channel 1.
float sample(int channel, int frame)
{
    return 0.8f * static_cast<float>(std::sin(0.01 * frame + channel));
}

class AudioCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        thread.startThread();
        linkPlayerToDevice(status, player, links);
    }
    void TearDown() override { thread.stopThread(2000); }

    // Loads a stereo float file of frames samples and waits until the stream holds all of it.
    void load(int frames, int channels = 2)
    {
        const auto file = dir.getChildFile("take.wav");
        ASSERT_TRUE(testing_support::writeWav(file, channels, frames, 48000, 32, sample));
        // Setting the list makes the player open the file; the background thread must be running,
        // or the wait below times out.
        player.files.set({ file.getFullPathName() });
        auto* stream = player.GetFileStream();
        ASSERT_TRUE(testing_support::pumpUntil(
            [&] { return stream->IsEndOfFile() && stream->GetNumReady() == static_cast<int>(stream->GetTotalLength()); }));
    }

    // Opens the first config.channels outputs at 48000 Hz, the rate of the test files, and starts
    // the callback on them. An empty string from open means success.
    std::unique_ptr<FakeAudioDevice> startDevice(FakeOutput config, int buffer)
    {
        auto device = std::make_unique<FakeAudioDevice>(config, log);
        juce::BigInteger outs;
        outs.setRange(0, config.channels, true);
        EXPECT_TRUE(device->open({}, outs, 48000, buffer).isEmpty());
        device->start(&callback);
        return device;
    }

    // Members go in reverse order, so the callback and the links disappear before the status and
    // the player they point to.
    testing_support::TempFolder temp;
    juce::File dir {temp.path()};
    juce::AudioFormatManager formats;
    juce::TimeSliceThread thread { "Orvane Background" };
    FilePlayer player { thread, formats };
    AudioDeviceStatus status;
    std::vector<sigslot::scoped_connection> links;
    OrvaneAudioCallback callback { &status, &player };
    std::shared_ptr<FakeAudioLog> log = std::make_shared<FakeAudioLog>();
};

TEST_F(AudioCallbackTest, PublishesTheDeviceAndThePlayerFollows)
{
    EXPECT_EQ(player.sampleRate.get(), 0.0); // from the fresh status
    EXPECT_EQ(player.blockSize.get(), 0u);
    int rateSignals = 0;
    sigslot::scoped_connection c = player.sampleRate.changed.connect([&](double) { ++rateSignals; });
    // A value other than zero, so that the reset to 0 checked below can be seen.
    status.counter.set(7);

    FakeAudioDevice device({ "Out", 2 }, log);
    juce::BigInteger outs;
    outs.setRange(0, 2, true);
    ASSERT_TRUE(device.open({}, outs, 44100, 256).isEmpty());
    // Called directly on a device that is open but not started, so no block is rendered here.
    callback.audioDeviceAboutToStart(&device);
    EXPECT_EQ(status.sampleRate.get(), 44100.0);
    EXPECT_EQ(status.counter.get(), 0u);
    EXPECT_EQ(status.outputChannels.get(), 2u);
    EXPECT_EQ(status.bufferSize.get(), 256u);
    EXPECT_EQ(status.inputLatency.get(), 0u);
    EXPECT_EQ(status.outputLatency.get(), 64u);
    EXPECT_EQ(player.sampleRate.get(), 44100.0);
    EXPECT_EQ(player.blockSize.get(), 256u);
    EXPECT_EQ(rateSignals, 1);
    EXPECT_EQ(player.GetWorkChannels(), 2);
    EXPECT_EQ(player.GetWorkSamples(), 256);
    callback.audioDeviceAboutToStart(nullptr); // nothing to publish
    EXPECT_EQ(status.sampleRate.get(), 44100.0);
}

TEST_F(AudioCallbackTest, AStoppedPlayerGivesSilenceAndKeepsItsPlace)
{
    load(48000);
    auto device = startDevice({ "Out", 2 }, 512);
    // Had the stopped player moved on, three blocks would have taken it to 1000 + 3 * 512 = 2536.
    player.SetPosition(1000);
    for (int i = 0; i < 3; ++i)
    {
        const auto block = device->Render(512);
        for (const auto& ch : block)
            ASSERT_EQ(ch, std::vector<float>(512, 0.0f));
    }
    EXPECT_EQ(player.position.load(), 1000u);
    device->close();
}

TEST_F(AudioCallbackTest, TheGainModeScalesByTheGainAndTheDirectModeDoesNot)
{
    load(48000);
    auto device = startDevice({ "Out", 2 }, 512);
    player.Play();
    auto block = device->Render(512);
    // The factor is the default gain of -12 dB, 10^(-12/20). Exact comparison works because the
    // file holds 32-bit floats, so no rounding to integers comes in between.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(block[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], sample(c, i) * 0.25118864f) << c << " " << i;
    EXPECT_EQ(player.position.load(), 512u);

    // The mode changes while playing; the next block goes on at frame 512, now without the gain.
    player.renderMode = Player::renderIntoOutput;
    block = device->Render(512);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(block[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], sample(c, 512 + i));
    EXPECT_EQ(player.position.load(), 1024u);

    player.renderMode = 5; // no such mode: silence, but time moves on
    block = device->Render(512);
    EXPECT_EQ(block[0], std::vector<float>(512, 0.0f));
    EXPECT_EQ(player.position.load(), 1536u);
    device->close();
}

TEST_F(AudioCallbackTest, TheEnvelopeShapesTheBlock)
{
    load(4096);
    auto device = startDevice({ "Out", 2 }, 512);
    // The envelope's times are fractions of the length: 0.0625 * 4096 = 256. The first two are
    // equal, which leaves no ramp: frame 255 is silent and frame 256 is at full level.
    player.SetEnvelope(0.0625, 0.0625, 0, 0); // silent up to sample 256
    player.renderMode = Player::renderIntoOutput;
    player.Play();
    EXPECT_EQ(player.position.load(), 256u); // Play starts at the envelope's start
    player.SetPosition(0); // a seek refills the stream
    // Without this wait the block could be an underrun, whose silence would also satisfy the check
    // on frame 255.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return player.GetStream()->GetNumReady() >= 512; }));
    const auto block = device->Render(512);
    EXPECT_EQ(block[0][255], 0.0f);
    EXPECT_EQ(block[0][256], sample(0, 256));
    device->close();
}

TEST_F(AudioCallbackTest, AnUnderrunIsSilentAndTheEndJumpsToTheLength)
{
    // Must come before the file is set, or the thread could already have read some of it.
    thread.stopThread(2000); // nothing gets buffered
    const auto file = dir.getChildFile("short.wav");
    ASSERT_TRUE(testing_support::writeWav(file, 2, 300, 48000, 32, sample));
    player.files.set({ file.getFullPathName() });
    auto device = startDevice({ "Out", 2 }, 512);
    player.Play();
    // Nothing is ready and the file's end is not reached, so the player waits: silence, and the
    // position stays at 0.
    auto block = device->Render(512);
    EXPECT_EQ(block[0], std::vector<float>(512, 0.0f));
    EXPECT_EQ(player.position.load(), 0u);

    thread.startThread();
    auto* stream = player.GetFileStream();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return stream->IsEndOfFile(); }));
    // Too few frames at the end of the file are not played in part: the whole block is silent and
    // the position goes straight to the length, 300.
    block = device->Render(512); // 300 ready, 512 wanted, file over
    EXPECT_EQ(block[0], std::vector<float>(512, 0.0f));
    EXPECT_EQ(player.position.load(), 300u);
    device->close();
}

TEST_F(AudioCallbackTest, OddDevicesAndBlocksNeverOverrunTheWorkBuffer)
{
    load(48000, 1);
    player.Play();

    // A device without outputs, and blocks without channels or pointers.
    auto none = startDevice({ "None", 0 }, 512);
    EXPECT_TRUE(none->Render(512, 0).empty());
    // Claims two channels of 512 samples but passes no pointers. The callback has to return before
    // it writes, and the playing position must not move.
    callback.audioDeviceIOCallbackWithContext(nullptr, 0, nullptr, 2, 512, {});
    EXPECT_EQ(player.position.load(), 0u);
    none->close();

    // Forty outputs: the work buffer is sized at the start, every output gets the mono recording.
    auto wide = startDevice({ "Wide", 40, {}, 40 }, 256);
    EXPECT_EQ(status.outputChannels.get(), 40u);
    auto block = wide->Render(256);
    ASSERT_EQ(block.size(), 40u);
    // The file has one channel, so all outputs carry channel 0: about 0.673 * 0.251 = 0.169 at
    // frame 100.
    for (const auto& ch : block)
        ASSERT_EQ(ch[100], sample(0, 100) * 0.25118864f);

    // A block longer than the device announced: silence, no overrun.
    const auto before = player.position.load();
    // The work buffer holds 256 samples per channel, so this block cannot be mixed there. Time
    // still passes: the position goes from 256 to 4352.
    block = wide->Render(4096);
    for (const auto& ch : block)
        ASSERT_EQ(ch, std::vector<float>(4096, 0.0f));
    EXPECT_EQ(player.position.load(), before + 4096);
    // More channels than announced: the same.
    block = wide->Render(256, 48);
    EXPECT_EQ(block[47], std::vector<float>(256, 0.0f));
    // The direct mode needs no work buffer.
    player.renderMode = Player::renderIntoOutput;
    block = wide->Render(4096);
    EXPECT_NE(block[0][10], 0.0f);
    wide->close();
}

TEST_F(AudioCallbackTest, PausingWaitsForTheAudioThread)
{
    load(48000);
    player.renderMode = Player::renderIntoOutput;
    // Short blocks make the audio thread call often, which raises the chance that Pause meets a
    // block being rendered.
    auto device = startDevice({ "Out", 2 }, 64);
    player.Play();
    device->StartThread();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return device->blocks.load() > 10; }));
    for (int i = 0; i < 20; ++i)
    {
        player.Pause();
        // Read as soon as Pause returns. If a block were still being rendered then, it would move
        // the position after this read and the comparison below would fail.
        const auto at = player.position.load();
        const int blocks = device->blocks.load();
        ASSERT_TRUE(testing_support::pumpUntil([&] { return device->blocks.load() > blocks + 2; })); // it keeps going, silently
        EXPECT_EQ(player.position.load(), at);
        // Each round starts from another place, 1, 101 and so on up to 1901, far from the end of
        // the file.
        player.SetPosition(static_cast<std::uint64_t>(i) * 100 + 1);
        player.Play();
    }
    device->close();
}

} // namespace
