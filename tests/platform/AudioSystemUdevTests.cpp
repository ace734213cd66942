// LinuxAudioSystem's device monitor against umockdev's test bed. The test
// runs itself again under umockdev's preload library, which is what turns
// the test bed's uevents into udev messages. ALSA's own card probe trips
// over that library (it overflows the library's table of opened device
// files), so the outputs come from a counting scanner here.
#include "platform/LinuxAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UmockdevTestbed.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

using testing_support::pumpUntil;

namespace {

// A sound device as the kernel announces it once ALSA has set it up.
std::string addSoundDevice(testing_support::UmockdevTestbed& testbed, const char* name)
{
    return testbed.add("sound", name, "", {}, {{"SOUND_INITIALIZED", "1"}});
}

TEST(AudioUdevChild, DISABLED_SoundUeventsAnnounceAChangeOnTheMessageThread)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    int scans = 0;
    LinuxAudioSystem audio([&] {
        ++scans;
        return LinuxAudioSystem::Outputs {{"Scan " + std::to_string(scans)}, "Scan " + std::to_string(scans)};
    });
    ASSERT_TRUE(audio.isMonitoring());
    EXPECT_EQ(audio.defaultOutputDevice(), "Scan 1");

    int notices = 0;
    bool onMessageThread = true;
    bool sawFreshScan = true;
    audio.setChangeHandler([&] {
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        // The outputs were read again before the notice.
        sawFreshScan = sawFreshScan && audio.outputDeviceNames() == std::vector<std::string> {"Scan " + std::to_string(scans)}
                       && scans == notices + 2;
        ++notices;
    });

    const auto card = addSoundDevice(testbed, "card0");
    ASSERT_FALSE(card.empty());
    umockdev_testbed_uevent(testbed.get(), card.c_str(), "add");
    ASSERT_TRUE(pumpUntil([&] { return notices == 1; }, 10000));

    // A card's burst of events is answered by at least one rescan, never
    // more than one per event.
    const auto control = addSoundDevice(testbed, "controlC0");
    const auto pcm = addSoundDevice(testbed, "pcmC0D0p");
    for (const auto& device : {card, control, pcm, card})
        umockdev_testbed_uevent(testbed.get(), device.c_str(), "change");
    ASSERT_TRUE(pumpUntil([&] { return notices >= 2; }, 10000));
    testing_support::pumpFor(100);
    EXPECT_LE(notices, 5);
    EXPECT_TRUE(onMessageThread);
    EXPECT_TRUE(sawFreshScan);
}

TEST(AudioUdevChild, DISABLED_NoNoticeAfterDestruction)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    bool called = false;
    {
        LinuxAudioSystem audio([] { return LinuxAudioSystem::Outputs {}; });
        audio.setChangeHandler([&] { called = true; });
        const auto card = addSoundDevice(testbed, "card1");
        umockdev_testbed_uevent(testbed.get(), card.c_str(), "add");
    }
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    testing_support::pumpFor(100);
    EXPECT_FALSE(called);
}

TEST(LinuxAudioSystemUdev, FollowsSoundDevicesOfTheTestbed)
{
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const char* preload = std::getenv("LD_PRELOAD");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    auto child = testing_support::TestProcess::start(
        {self, "--gtest_also_run_disabled_tests", "--gtest_filter=AudioUdevChild.*"},
        {std::string("LD_PRELOAD=libumockdev-preload.so.0") + (preload != nullptr ? std::string(":") + preload : ""),
         // umockdev's library goes first, ahead of a sanitizer's.
         std::string("ASAN_OPTIONS=verify_asan_link_order=0") + (asan != nullptr ? std::string(":") + asan : ""),
         // The test bed's own libudev calls run beside the monitor thread's.
         std::string("TSAN_OPTIONS=suppressions=") + testing_support::sourceRoot() + "/tests/platform/tsan-umockdev.supp"
             + (tsan != nullptr ? std::string(":") + tsan : "")});
    ASSERT_TRUE(child);
    std::string output;
    while (auto line = child->readLine(60000))
        output += *line + "\n";
    EXPECT_EQ(child->wait(10000), 0) << output;
}

} // namespace
