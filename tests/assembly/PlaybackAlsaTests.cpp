// Real playback: the engine's playback path opens an ALSA PCM (a plug in
// front of ALSA's "file" plugin, defined in a private ~/.asoundrc) through
// the framework's ALSA device type, plays a recording, and what ALSA wrote
// is compared with sox's rendering of the same file at the player's gain.
#include "assembly/OrvaneAudioCallback.h"
#include "assembly/OutputDeviceSetup.h"
#include "audio/playback/FilePlayer.h"
#include "platform/system/SpawnProgram.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {

constexpr int blockSize = 1024;
constexpr int frames = 48 * blockSize;
const juce::String pcmDescription = "Orvane Capture";

// Removed when the program ends.
juce::File home()
{
    static const testing_support::TempFolder folder;
    return juce::File(folder.path());
}

// ALSA reads its configuration once, on first use: HOME must point at the
// private configuration before anything in this process touches ALSA.
class AlsaHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto capture = home().getChildFile("capture.raw").getFullPathName();
        home().getChildFile(".asoundrc").replaceWithText(
            "pcm.orvane_capture_file {\n"
            "    type file\n"
            "    slave.pcm \"null\"\n"
            "    file \"" + capture + "\"\n"
            "    format \"raw\"\n"
            "}\n"
            "pcm.orvane_capture {\n"
            "    type plug\n"
            "    slave { pcm \"orvane_capture_file\" format S16_LE rate 48000 channels 2 }\n"
            "    hint { show on description \"" + pcmDescription + "\" }\n"
            "}\n");
        setenv("HOME", home().getFullPathName().toRawUTF8(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("ALSA_CONFIG_PATH");
    }
};

const auto* const alsaHome = ::testing::AddGlobalTestEnvironment(new AlsaHome);

bool sox(const std::vector<std::string>& args)
{
    return platform::runProgram("/usr/bin/sox", args, systemClock(), 30000) == std::optional<int>(0);
}

std::vector<std::int16_t> readRaw(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    std::vector<std::int16_t> samples(data.getSize() / 2);
    std::memcpy(samples.data(), data.getData(), samples.size() * 2);
    return samples;
}

// Counts the device's requests for blocks. The framework's ALSA thread
// writes a block after the callback that rendered it, and one closed in
// between is never written: a block has reached ALSA once the device has
// asked for the one after it.
class BlockRequests : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* output, int numChannels, int numSamples,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        // The manager adds a second callback's output to the first's.
        for (int c = 0; c < numChannels; ++c)
            if (output[c] != nullptr)
                std::fill(output[c], output[c] + numSamples, 0.0f);
        ++count;
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    std::atomic<int> count { 0 };
};

class AlsaPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        formats.registerBasicFormats();
        thread.startThread();
        linkPlayerToDevice(status, *player, links);
    }
    void TearDown() override
    {
        manager.removeAudioCallback(&requests);
        manager.removeAudioCallback(&callback);
        manager.closeAudioDevice();
        links.clear();
        player.reset();
        thread.stopThread(2000);
    }

    juce::StringArray alsaOutputs()
    {
        for (auto* type : manager.getAvailableDeviceTypes())
            if (type->getTypeName() == "ALSA")
            {
                type->scanForDevices();
                return type->getDeviceNames(false);
            }
        return {};
    }

    juce::AudioFormatManager formats;
    juce::TimeSliceThread thread { "Orvane Background" };
    std::unique_ptr<FilePlayer> player = std::make_unique<FilePlayer>(thread, formats);
    AudioDeviceStatus status;
    std::vector<sigslot::scoped_connection> links;
    OrvaneAudioCallback callback { &status, player.get() };
    BlockRequests requests;
    juce::AudioDeviceManager manager;
    ManualClock clock;
    Property_Base<juce::String> outputDevice { pcmDescription };
};

TEST_F(AlsaPlayback, TheFrameworksAlsaTypeListsTheConfiguredPcm)
{
    EXPECT_TRUE(alsaOutputs().contains(pcmDescription)) << alsaOutputs().joinIntoString(", ");
}

TEST_F(AlsaPlayback, PlaysTheRecordingAsSoxRendersIt)
{
    ASSERT_TRUE(alsaOutputs().contains(pcmDescription));
    const auto input = home().getChildFile("in.wav");
    const auto expectedFile = home().getChildFile("expected.raw");
    const auto capture = home().getChildFile("capture.raw");
    ASSERT_TRUE(sox({ "-D", "-n", "-r", "48000", "-c", "2", "-b", "16", input.getFullPathName().toStdString(), "synth",
                      std::to_string(frames) + "s", "sine", "440", "sine", "1250", "vol", "0.9" }));
    // The player's default gain, -12 dB, in its gain mode.
    ASSERT_TRUE(sox({ "-D", input.getFullPathName().toStdString(), "-t", "raw", "-e", "signed-integer", "-b", "16",
                      expectedFile.getFullPathName().toStdString(), "vol", "0.25118864" }));
    const auto expected = readRaw(expectedFile);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(2 * frames));

    player->files.set({ input.getFullPathName() });
    OutputDeviceSetup setup(outputDevice, manager, player->files, callback, clock);
    setup.Start();
    EXPECT_TRUE(player->files.get().isEmpty()); // put aside while the device opens
    clock.advance(OutputDeviceSetup::retryIntervalMs);
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getName(), pcmDescription);
    EXPECT_EQ(device->getCurrentSampleRate(), 48000.0);
    ASSERT_EQ(device->getCurrentBufferSizeSamples(), blockSize);
    EXPECT_EQ(player->files.get(), juce::StringArray(input.getFullPathName()));
    EXPECT_EQ(player->sampleRate.get(), 48000.0);
    EXPECT_EQ(player->blockSize.get(), static_cast<unsigned long>(blockSize));

    auto* stream = player->GetFileStream();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return stream->IsEndOfFile() && stream->GetNumReady() == frames; },
                                           testing_support::boundedWaitMs(10000)));
    manager.addAudioCallback(&requests);
    player->Play();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return player->position.load() >= frames; },
                                           testing_support::boundedWaitMs(20000)));
    // The last block is rendered; closed now, the device could drop it. The
    // count may still be the block's before: the requests callback runs after
    // the player's.
    const int requested = requests.count.load();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return requests.count.load() >= requested + 2; },
                                           testing_support::boundedWaitMs(10000)));
    manager.removeAudioCallback(&requests);
    manager.removeAudioCallback(&callback);
    manager.closeAudioDevice();

    // The device ran before and after the recording: keep the blocks that
    // carry sound (the test tone never has a silent block).
    const auto captured = readRaw(capture);
    std::vector<std::int16_t> played;
    for (std::size_t at = 0; at + 2 * blockSize <= captured.size(); at += 2 * blockSize)
    {
        const auto begin = captured.begin() + static_cast<std::ptrdiff_t>(at);
        const auto end = begin + 2 * blockSize;
        if (std::any_of(begin, end, [](std::int16_t s) { return s != 0; }))
            played.insert(played.end(), begin, end);
    }
    ASSERT_EQ(played.size(), expected.size()) << "captured " << captured.size() << " samples";
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        worst = std::max(worst, std::abs(played[i] - expected[i]));
    EXPECT_LE(worst, 1);
    RecordProperty("largestDifference", worst);
    RecordProperty("capturedSamples", static_cast<int>(captured.size()));
}

TEST_F(AlsaPlayback, DestroyingWhilePlayingRemovesTheCallbackFirst)
{
    ASSERT_TRUE(alsaOutputs().contains(pcmDescription));
    const auto input = home().getChildFile("long.wav");
    ASSERT_TRUE(sox({ "-D", "-n", "-r", "48000", "-c", "2", "-b", "16", input.getFullPathName().toStdString(), "synth", "5",
                      "sine", "440" }));
    player->files.set({ input.getFullPathName() });
    auto setup = std::make_unique<OutputDeviceSetup>(outputDevice, manager, player->files, callback, clock);
    setup->Start();
    clock.advance(OutputDeviceSetup::retryIntervalMs);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    player->Play();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return player->position.load() > 10 * blockSize; },
                                           testing_support::boundedWaitMs(20000)));
    // The engine's order: the callback leaves the device, then the player goes.
    setup.reset();
    manager.removeAudioCallback(&callback);
    player.reset();
    thread.stopThread(2000);
    EXPECT_NE(manager.getCurrentAudioDevice(), nullptr); // the device runs on without us
}

} // namespace
