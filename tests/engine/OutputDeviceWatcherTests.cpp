#include "engine/OutputDeviceWatcher.h"
#include "platform/system/FakeAudioSystem.h"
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

TEST(OutputDeviceWatcher, NoticeFromAnotherThreadAfterDestructionDoesNothing)
{
    FakeAudioSystem audio({ "Speakers" }, "Speakers");
    auto watcher = std::make_unique<OutputDeviceWatcher>(audio, siblings);
    int changes = 0;
    watcher->devicesChanged.connect([&] { ++changes; });
    std::thread other([&] { audio.setOutputs({ "Headphones" }, "Headphones"); });
    other.join();
    watcher.reset(); // the notice is still queued
    ASSERT_TRUE(testing_support::pumpUntil([&] { return audio.notices() == 1; }));
    EXPECT_EQ(changes, 0);
}

// An audio system that keeps calling the first handler it was given, as a
// careless platform might: the watcher's own guard must hold.
class StickyAudioSystem final : public AudioSystem
{
public:
    std::vector<std::string> outputDeviceNames() override { return { "A" }; }
    std::string defaultOutputDevice() override { return "A"; }
    void setChangeHandler(std::function<void()> h) override
    {
        if (!handler)
            handler = std::move(h);
    }
    std::function<void()> handler;
};

TEST(OutputDeviceWatcher, KeepsItsOwnGuardAgainstLateNotices)
{
    StickyAudioSystem audio;
    {
        OutputDeviceWatcher watcher(audio, siblings);
        ASSERT_TRUE(audio.handler);
    }
    audio.handler(); // after destruction: must not touch the watcher
    SUCCEED();
}

} // namespace
