#include "engine/OutputDeviceWatcher.h"
#include "platform/desktop/FakeAudioSystem.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::vector<juce::String> siblings { "Kelm Convoy", "Kelm QUORUM" };

TEST(OutputDeviceWatcher, FollowsTheDefaultOutputButNotTheSiblingsDevices)
{
    FakeAudioSystem audio({ "Speakers", "Headphones" }, "Speakers");
    OutputDeviceWatcher watcher(audio, siblings);
    EXPECT_EQ(watcher.currentOutputDevice.get(), "Speakers");
    int changes = 0;
    int names = 0;
    watcher.devicesChanged.connect([&] { ++changes; });
    watcher.currentOutputDevice.changed.connect([&](const juce::String&) { ++names; });

    audio.setOutputs({ "Speakers", "Kelm Convoy Virtual Output" }, "Kelm Convoy Virtual Output");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return changes == 1; }));
    EXPECT_EQ(watcher.currentOutputDevice.get(), "Speakers");

    audio.setOutputs({ "Speakers", "USB Audio" }, "USB Audio");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return changes == 2; }));
    EXPECT_EQ(watcher.currentOutputDevice.get(), "USB Audio");

    audio.setOutputs({ "USB Audio" }, ""); // no default: keep the last one
    ASSERT_TRUE(testing_support::pumpUntil([&] { return changes == 3; }));
    EXPECT_EQ(watcher.currentOutputDevice.get(), "USB Audio");

    audio.notifyChanged(); // a notice with nothing changed: no name signal
    ASSERT_TRUE(testing_support::pumpUntil([&] { return changes == 4; }));
    EXPECT_EQ(names, 1);
}

TEST(OutputDeviceWatcher, ListsNamedOutputsWithoutExcludedOnes)
{
    FakeAudioSystem audio({ "Speakers", "", "Kelm QUORUM Bus 1", "Headphones", "My Kelm Convoy" }, "Speakers");
    OutputDeviceWatcher watcher(audio, siblings);
    EXPECT_EQ(getOutputDeviceNames(watcher), (std::vector<juce::String> { "Speakers", "Headphones" }));

    FakeAudioSystem none;
    OutputDeviceWatcher empty(none, siblings);
    EXPECT_TRUE(getOutputDeviceNames(empty).empty());
    EXPECT_EQ(empty.currentOutputDevice.get(), "");
}

// Passes everything on to another audio system and counts the questions
// asked of it: a watcher that handles a notice asks for the default output.
class CountingAudioSystem final : public AudioSystem
{
public:
    explicit CountingAudioSystem(AudioSystem& to) : inner(to) {}
    std::vector<std::string> outputDeviceNames() override
    {
        ++queries;
        return inner.outputDeviceNames();
    }
    std::string defaultOutputDevice() override
    {
        ++queries;
        return inner.defaultOutputDevice();
    }
    void setChangeHandler(std::function<void()> h) override { inner.setChangeHandler(std::move(h)); }

    int queries = 0;

private:
    AudioSystem& inner;
};

TEST(OutputDeviceWatcher, NoticeFromAnotherThreadAfterDestructionDoesNothing)
{
    FakeAudioSystem audio({ "Speakers" }, "Speakers");
    CountingAudioSystem counting(audio);
    auto watcher = std::make_unique<OutputDeviceWatcher>(counting, siblings);
    int changes = 0;
    watcher->devicesChanged.connect([&] { ++changes; });
    std::thread other([&] { audio.setOutputs({ "Headphones" }, "Headphones"); });
    other.join();
    const int asked = counting.queries;
    watcher.reset(); // the notice is still queued
    ASSERT_TRUE(testing_support::pumpUntil([&] { return audio.notices() == 1; }));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(counting.queries, asked) << "the notice reached the destroyed watcher";
}

// An audio system that keeps calling the first handler it was given, as a
// careless platform might: the watcher's own guard must hold.
class StickyAudioSystem final : public AudioSystem
{
public:
    std::vector<std::string> outputDeviceNames() override { return { "A" }; }
    std::string defaultOutputDevice() override
    {
        ++defaultQueries;
        return "A";
    }
    void setChangeHandler(std::function<void()> h) override
    {
        if (!handler)
            handler = std::move(h);
    }
    std::function<void()> handler;
    int defaultQueries = 0;
};

TEST(OutputDeviceWatcher, KeepsItsOwnGuardAgainstLateNotices)
{
    StickyAudioSystem audio;
    int changes = 0;
    {
        OutputDeviceWatcher watcher(audio, siblings);
        ASSERT_TRUE(audio.handler);
        watcher.devicesChanged.connect([&] { ++changes; });
        const int asked = audio.defaultQueries;
        audio.handler(); // while the watcher lives the notice is its own
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(audio.defaultQueries, asked + 1);
    }
    const int asked = audio.defaultQueries;
    audio.handler(); // after destruction: must not touch the watcher
    EXPECT_EQ(audio.defaultQueries, asked) << "the late notice reached the destroyed watcher";
    EXPECT_EQ(changes, 1);
}

} // namespace
