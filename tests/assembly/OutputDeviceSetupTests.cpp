/*
 * Runs OutputDeviceSetup against JUCE's real device manager with a fake device type, and moves
 * time by hand through a ManualClock. While a series runs, each 1000 ms bring one attempt, which
 * tries 48000 Hz and then 44100 Hz; the series ends when a device opens or after ten attempts.
 * Success registers the callback and gives back the player's files, which were put aside at the
 * start. A change of the output name removes the callback, closes the device and begins a new
 * series.
 */
#include "assembly/OutputDeviceSetup.h"
#include "tests/assembly/FakeAudioDeviceType.h"

#include <gtest/gtest.h>

namespace {

using testing_support::FakeAudioDevice;
using testing_support::FakeAudioDeviceType;
using testing_support::FakeAudioLog;
using testing_support::FakeOutput;

// Counts what the device manager is told; the device manager itself is real.
class CountingCallback final : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        ++blocks;
    }
    // The manager calls this when the callback joins an open device, so starts also shows whether
    // it was removed and added again.
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        ++starts;
        rate = device->getCurrentSampleRate();
    }
    void audioDeviceStopped() override { ++stops; }

    int blocks = 0;
    int starts = 0;
    int stops = 0;
    double rate = 0.0;
};

// Records every try (name and rate) on its way to the real device manager.
class RecordingSetup final : public OutputDeviceSetup
{
public:
    using OutputDeviceSetup::OutputDeviceSetup;
    std::vector<std::pair<juce::String, double>> tries;

protected:
    juce::String OpenDevice(const juce::AudioDeviceManager::AudioDeviceSetup& request) override
    {
        // Noted before the real open, so failed tries are in the list too.
        tries.emplace_back(request.outputDeviceName, request.sampleRate);
        return OutputDeviceSetup::OpenDevice(request);
    }
};

class OutputDeviceSetupTest : public ::testing::Test
{
protected:
    OutputDeviceSetupTest()
    {
        // The last list of each output holds the rates it refuses. The first output is also the
        // one an empty name leads to.
        auto type = std::make_unique<FakeAudioDeviceType>(
            std::vector<FakeOutput> { { "Speakers", 2, {} }, { "Only 44k", 2, { 48000.0 } }, { "Refuses all", 2, { 44100.0, 48000.0 } } },
            log);
        fakeType = type.get();
        manager.addAudioDeviceType(std::move(type));
    }
    // The setup goes first, so no tick or name change can reopen the device while the callback is
    // removed and the manager closes.
    ~OutputDeviceSetupTest() override
    {
        setup.reset();
        manager.removeAudioCallback(&callback);
        manager.closeAudioDevice();
    }

    void start(const juce::String& name)
    {
        // The name is set before the setup exists, so the first series comes from Start and not
        // from a change signal.
        outputDevice.set(name);
        setup = std::make_unique<RecordingSetup>(outputDevice, manager, files, callback, clock);
        setup->Start();
    }
    FakeAudioDevice* device() { return dynamic_cast<FakeAudioDevice*>(manager.getCurrentAudioDevice()); }

    std::shared_ptr<FakeAudioLog> log = std::make_shared<FakeAudioLog>();
    FakeAudioDeviceType* fakeType = nullptr;
    juce::AudioDeviceManager manager;
    ManualClock clock;
    Property_Base<juce::String> outputDevice;
    Property_Base<juce::StringArray> files;
    CountingCallback callback;
    std::unique_ptr<RecordingSetup> setup;
};

TEST_F(OutputDeviceSetupTest, OpensAt44kOnTheFirstTickWhen48kIsRefused)
{
    start("Only 44k");
    EXPECT_TRUE(setup->IsRetrying());
    // One millisecond short of the interval.
    clock.advance(999);
    EXPECT_TRUE(setup->tries.empty()); // nothing opens synchronously
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);

    clock.advance(1);
    // Both rates are tried within the same tick; the second does not wait for another interval.
    ASSERT_EQ(setup->tries.size(), 2u);
    EXPECT_EQ(setup->tries[0], std::make_pair(juce::String("Only 44k"), 48000.0));
    EXPECT_EQ(setup->tries[1], std::make_pair(juce::String("Only 44k"), 44100.0));
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->getName(), "Only 44k");
    EXPECT_EQ(device()->getCurrentSampleRate(), 44100.0);
    EXPECT_EQ(device()->getCurrentBufferSizeSamples(), 1024);
    EXPECT_EQ(device()->getActiveOutputChannels().countNumberOfSetBits(), 2);
    EXPECT_FALSE(setup->IsRetrying());
    EXPECT_EQ(callback.starts, 1);
    EXPECT_EQ(callback.rate, 44100.0);

    // Twenty more intervals add no try, because success ended the series.
    clock.advance(20000);
    EXPECT_EQ(setup->tries.size(), 2u);
}

TEST_F(OutputDeviceSetupTest, EmptyNameTakesTheDefaultOutputAt48k)
{
    start("");
    clock.advance(1000);
    // One try is enough: 48000 Hz comes first and is accepted, so 44100 Hz is never asked for.
    ASSERT_EQ(setup->tries.size(), 1u);
    ASSERT_NE(device(), nullptr);
    EXPECT_EQ(device()->getName(), "Speakers");
    EXPECT_EQ(device()->getCurrentSampleRate(), 48000.0);
}

TEST_F(OutputDeviceSetupTest, AMissingDeviceGetsTenAttemptsOfTwoTries)
{
    start("Gone USB");
    // Two ticks more than the limit: tick 3 brings the total to 6, tick 10 to 20, and ticks 11 and
    // 12 add nothing.
    for (int i = 1; i <= 12; ++i)
    {
        clock.advance(1000);
        EXPECT_EQ(setup->tries.size(), static_cast<std::size_t>(2 * std::min(i, 10))) << i;
    }
    EXPECT_FALSE(setup->IsRetrying());
    EXPECT_EQ(setup->GetAttempts(), 10);
    // Even entries are the first try of an attempt, odd ones the second.
    for (std::size_t i = 0; i < setup->tries.size(); ++i)
        EXPECT_EQ(setup->tries[i].second, i % 2 == 0 ? 48000.0 : 44100.0);
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(callback.starts, 0);

    // Choosing a device again starts a new series.
    setup->tries.clear();
    outputDevice.set("Refuses all");
    for (int i = 0; i < 15; ++i)
        clock.advance(1000);
    EXPECT_EQ(setup->tries.size(), 20u);
    std::lock_guard<std::mutex> lock(log->mutex);
    // The log was not cleared, yet holds just this series: the missing name matched no output, so
    // its tries never opened a fake device.
    EXPECT_EQ(log->opens.size(), 20u); // every try reached the device
}

TEST_F(OutputDeviceSetupTest, AChangeDuringASeriesStartsAgainAtZero)
{
    start("Gone USB");
    for (int i = 0; i < 6; ++i)
        clock.advance(1000);
    EXPECT_EQ(setup->GetAttempts(), 6);
    // Six attempts are used up. Were the count kept, the new name would get only four.
    outputDevice.set("Still gone");
    EXPECT_EQ(setup->GetAttempts(), 0);
    setup->tries.clear();
    clock.advance(500);
    EXPECT_TRUE(setup->tries.empty()); // the interval starts again too
    // Ten of these twelve ticks make an attempt with two tries each, hence 20.
    for (int i = 0; i < 12; ++i)
        clock.advance(1000);
    EXPECT_EQ(setup->tries.size(), 20u);
    EXPECT_EQ(setup->tries.back().first, "Still gone");
}

TEST_F(OutputDeviceSetupTest, RegistersTheCallbackOnce)
{
    start("Speakers");
    clock.advance(1000);
    ASSERT_NE(device(), nullptr);
    // Runs the tick's handler by hand, as if the timer had fired once more after the success.
    setup->timerCallback(); // a second success without a change in between
    EXPECT_EQ(callback.starts, 1);
    device()->Render(1024);
    // One rendered block must reach the callback once; a double registration would count it twice.
    EXPECT_EQ(callback.blocks, 1);

    // A change removes it and closes the device; the next success adds it again.
    outputDevice.set("Only 44k");
    // Closing happens within the set itself, without waiting for a tick.
    EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr);
    clock.advance(1000);
    EXPECT_EQ(callback.starts, 2);
    device()->Render(1024);
    EXPECT_EQ(callback.blocks, 2);
}

TEST_F(OutputDeviceSetupTest, PutsThePlayersFilesAsideUntilADeviceOpens)
{
    const juce::StringArray recording { "/rec/a.UGG", "/rec/b.UGG" };
    files.set(recording);
    int fileSignals = 0;
    sigslot::scoped_connection c = files.changed.connect([&](const juce::StringArray&) { ++fileSignals; });

    start("Gone USB");
    EXPECT_TRUE(files.get().isEmpty());
    // The one signal is the list being emptied.
    EXPECT_EQ(fileSignals, 1);
    clock.advance(3000);
    // A second change while the first series runs must not save the emptied list.
    outputDevice.set("Speakers");
    // The list is already empty at this second change, so the saved copy has to stay as it was.
    EXPECT_EQ(setup->GetSavedPlayerFiles(), recording);
    clock.advance(1000);
    EXPECT_EQ(files.get(), recording);
    // Only the return of the files adds a signal; the second change had nothing left to empty.
    EXPECT_EQ(fileSignals, 2);

    // Nor after a series that gave up.
    outputDevice.set("Gone USB");
    for (int i = 0; i < 10; ++i)
        clock.advance(1000);
    // Giving up does not bring the files back. They stay saved until a later series succeeds.
    EXPECT_TRUE(files.get().isEmpty());
    outputDevice.set("Speakers");
    clock.advance(1000);
    EXPECT_EQ(files.get(), recording);

    // Files loaded while no device was open are the ones given back.
    outputDevice.set("Gone USB");
    for (int i = 0; i < 10; ++i)
        clock.advance(1000);
    const juce::StringArray newer { "/rec/c.wav" };
    // A list that is not empty at the next change replaces the saved one, so the older recording
    // does not come back over the newer file.
    files.set(newer);
    outputDevice.set("Speakers");
    clock.advance(1000);
    EXPECT_EQ(files.get(), newer);
}

TEST_F(OutputDeviceSetupTest, AnEmptyPlayerStaysQuiet)
{
    int fileSignals = 0;
    sigslot::scoped_connection c = files.changed.connect([&](const juce::StringArray&) { ++fileSignals; });
    start("Speakers");
    clock.advance(1000);
    ASSERT_NE(device(), nullptr);
    // With no files there is nothing to put aside or give back, so listeners hear nothing even
    // though a device opened.
    EXPECT_EQ(fileSignals, 0);
    EXPECT_TRUE(files.get().isEmpty());
}

} // namespace
