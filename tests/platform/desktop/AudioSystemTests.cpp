/*
 * Checks that device changes reach a handler on the JUCE message thread and that none arrive once
 * the audio system is destroyed. The fake gets its changes from a foreign thread; the real Linux
 * system is read as the machine presents it. Notices are delivered while the test pumps the
 * message queue, so a test must pump before it judges what a handler saw.
 */
#include "platform/desktop/FakeAudioSystem.h"
#include "platform/desktop/LinuxAudioSystem.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <thread>

using testing_support::pumpUntil;

namespace {

// Messages run in the order they were posted, so once the marker has run, whatever was queued
// before it has run too.
void drainMessages()
{
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
}

TEST(FakeAudioSystem, AChangeFromAForeignThreadIsAnnouncedOnTheMessageThreadWithTheNewState)
{
    FakeAudioSystem audio({"Built-in Output"}, "Built-in Output");
    std::vector<std::string> namesSeen;
    std::string defaultSeen;
    bool onMessageThread = false;
    audio.setChangeHandler([&] {
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        namesSeen = audio.outputDeviceNames();
        defaultSeen = audio.defaultOutputDevice();
    });

    // The thread is joined before any pumping, so setOutputs must return without waiting for the
    // message thread; otherwise the join would never end.
    std::thread([&] { audio.setOutputs({"Built-in Output", "Kelm Convoy Virtual", "USB Headset"}, "USB Headset"); })
        .join();
    ASSERT_TRUE(pumpUntil([&] { return audio.notices() == 1; }));
    EXPECT_TRUE(onMessageThread);
    EXPECT_EQ(namesSeen, (std::vector<std::string> {"Built-in Output", "Kelm Convoy Virtual", "USB Headset"}));
    EXPECT_EQ(defaultSeen, "USB Headset");
}

TEST(FakeAudioSystem, NoNoticeReachesAHandlerAfterTheSystemIsGone)
{
    // Declared outside the block so that a late handler would still write to a live variable.
    bool called = false;
    {
        FakeAudioSystem audio;
        audio.setChangeHandler([&] { called = true; });
        std::thread([&] { audio.notifyChanged(); }).join();
    }
    drainMessages();
    EXPECT_FALSE(called);
}

// The ALSA type this machine has: no sound card, perhaps a few plugin
// devices. Whatever it lists must hang together.
TEST(LinuxAudioSystem, ReadsTheOutputsOfThisMachineAndStopsCleanly)
{
    auto audio = std::make_unique<LinuxAudioSystem>();
    const auto names = audio->outputDeviceNames();
    const auto defaultName = audio->defaultOutputDevice();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.empty(); }));
    if (names.empty())
        EXPECT_EQ(defaultName, "");
    else
        EXPECT_NE(std::find(names.begin(), names.end(), defaultName), names.end()) << defaultName;

    bool called = false;
    audio->setChangeHandler([&] { called = true; });
    audio.reset(); // joins the monitor thread
    drainMessages();
    EXPECT_FALSE(called);
}

} // namespace
