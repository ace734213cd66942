// LinuxAudioSystem's device monitor against umockdev's test bed. The test
// runs itself again under umockdev's preload library, which is what turns
// the test bed's uevents into udev messages. ALSA's own card probe trips
// over that library (it overflows the library's table of opened device
// files), so the outputs come from a counting scanner here.
#include "platform/desktop/LinuxAudioSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UmockdevTestbed.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::pumpUntil;

namespace {

// A sound device as the kernel announces it once ALSA has set it up.
// Adding it is what makes umockdev send its "add" uevent.
std::string addSoundDevice(testing_support::UmockdevTestbed& testbed, const char* name)
{
    return testbed.add("sound", name, "", {}, {{"SOUND_INITIALIZED", "1"}});
}

// umockdev's library binds a udev monitor's netlink socket as a local
// socket <bed root>/event<N>, and the bed sends each uevent there before its
// call returns. -1 when no monitor listens.
int monitorSocket(UMockdevTestbed* bed)
{
    gchar* root = umockdev_testbed_get_root_dir(bed);
    const std::string prefix = std::string(root) + "/event";
    g_free(root);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_un address {};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sun_family == AF_UNIX
            && std::string_view(address.sun_path).starts_with(prefix))
            return fd;
    }
    return -1;
}

// Waits, without running messages, until the monitor has taken every uevent
// sent so far off its socket; it may still be handling the last one. It
// posts its notice for what it took before it waits again.
bool monitorHasReadAll(UMockdevTestbed* bed, int timeoutMs = testing_support::boundedWaitMs(10000))
{
    const int fd = monitorSocket(bed);
    if (fd < 0)
        return false;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    for (;;)
    {
        pollfd unread {fd, POLLIN, 0};
        if (::poll(&unread, 1, 0) == 0)
            return true;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(1);
    }
}

// Runs what the message queue holds up to now; whatever was posted before
// has run once this returns true.
[[nodiscard]] bool drainMessages()
{
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    return pumpUntil([&] { return marker; });
}

LinuxAudioSystem::Outputs scanNamed(int scan)
{
    return {{"Scan " + std::to_string(scan)}, "Scan " + std::to_string(scan)};
}

TEST(AudioUdevChild, DISABLED_SoundUeventsAnnounceAChangeOnTheMessageThread)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    int scans = 0;
    LinuxAudioSystem audio([&] { return scanNamed(++scans); });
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
    ASSERT_TRUE(pumpUntil([&] { return notices >= 1; }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(audio.defaultOutputDevice(), "Scan 2");
    // An event after the notice has run brings a notice of its own.
    umockdev_testbed_uevent(testbed.get(), card.c_str(), "change");
    ASSERT_TRUE(pumpUntil([&] { return notices >= 2; }, testing_support::boundedWaitMs(10000)));
    EXPECT_TRUE(onMessageThread);
    EXPECT_TRUE(sawFreshScan);
}

TEST(AudioUdevChild, DISABLED_ACardsBurstOfUeventsSharesItsRescan)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    int scans = 0;
    LinuxAudioSystem audio([&] { return scanNamed(++scans); });
    int notices = 0;
    audio.setChangeHandler([&] { ++notices; });

    // The card, its control and PCM devices, then changes of each, every one
    // read by the monitor on its own while the first notice still waits for
    // the message thread.
    const auto card = addSoundDevice(testbed, "card0");
    ASSERT_TRUE(monitorHasReadAll(testbed.get()));
    const auto control = addSoundDevice(testbed, "controlC0");
    ASSERT_TRUE(monitorHasReadAll(testbed.get()));
    const auto pcm = addSoundDevice(testbed, "pcmC0D0p");
    ASSERT_TRUE(monitorHasReadAll(testbed.get()));
    for (const auto& device : {card, control, pcm, card})
    {
        umockdev_testbed_uevent(testbed.get(), device.c_str(), "change");
        ASSERT_TRUE(monitorHasReadAll(testbed.get()));
    }

    // The first rescan answers every event the monitor was done with when it
    // ran; the last one can still be in hand then and bring one more.
    ASSERT_TRUE(pumpUntil([&] { return notices >= 1; }, testing_support::boundedWaitMs(10000)));
    ASSERT_TRUE(drainMessages());
    EXPECT_LE(notices, 2);
    EXPECT_EQ(scans, notices + 1);
}

TEST(AudioUdevChild, DISABLED_SoundDevicePluggedDuringTheFirstScanIsFollowed)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    int scans = 0;
    LinuxAudioSystem audio([&] {
        // The card comes while the outputs are first read, too late for
        // that reading to see it.
        if (++scans == 1)
            addSoundDevice(testbed, "card0");
        return scanNamed(scans);
    });
    ASSERT_TRUE(audio.isMonitoring());
    int notices = 0;
    audio.setChangeHandler([&] { ++notices; });

    ASSERT_TRUE(pumpUntil([&] { return notices >= 1; }, testing_support::boundedWaitMs(10000)));
    EXPECT_EQ(audio.defaultOutputDevice(), "Scan 2");
}

TEST(AudioUdevChild, DISABLED_NoNoticeAfterDestruction)
{
    testing_support::UmockdevTestbed testbed;
    ASSERT_TRUE(umockdev_in_mock_environment());
    bool called = false;
    {
        LinuxAudioSystem audio([] { return LinuxAudioSystem::Outputs {}; });
        audio.setChangeHandler([&] { called = true; });
        addSoundDevice(testbed, "card1");
        // The notice is on its way (posted, or about to be before the monitor
        // stops) when the object goes.
        ASSERT_TRUE(monitorHasReadAll(testbed.get()));
    }
    ASSERT_TRUE(drainMessages());
    EXPECT_FALSE(called);
}

// How many tests the child has to pass: all of them, as registered here.
int childTestCount()
{
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i)
        if (std::string_view(unit->GetTestSuite(i)->name()) == "AudioUdevChild")
            return unit->GetTestSuite(i)->total_test_count();
    return 0;
}

TEST(LinuxAudioSystemUdev, FollowsSoundDevicesOfTheTestbed)
{
    const int childTests = childTestCount();
    ASSERT_GT(childTests, 0);
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const char* preload = std::getenv("LD_PRELOAD");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    // Its reports go to its standard error, which the test reads: a log
    // folder is made as the sanitizer starts, through umockdev's mkdir,
    // before umockdev can serve it.
    const std::string toStderr = ":log_path=stderr";
    auto child = testing_support::TestProcess::start(
        { self, "--gtest_also_run_disabled_tests", "--gtest_filter=AudioUdevChild.*" },
        { std::string("LD_PRELOAD=" ORVANE_UMOCKDEV_PRELOAD) + (preload != nullptr ? std::string(":") + preload : ""),
          // umockdev's library goes ahead of AddressSanitizer's.
          std::string("ASAN_OPTIONS=verify_asan_link_order=0") + (asan != nullptr ? std::string(":") + asan : "")
              + toStderr,
          std::string("UBSAN_OPTIONS=") + (ubsan != nullptr ? ubsan : "") + toStderr,
          // The test bed's own races (its GLib worker's) are left out.
          std::string("TSAN_OPTIONS=suppressions=") + testing_support::sourceRoot()
              + "/tests/platform/tsan-umockdev.supp" + (tsan != nullptr ? std::string(":") + tsan : "") + toStderr });
    ASSERT_TRUE(child);
    std::string output;
    while (auto line = child->readLine(testing_support::boundedWaitMs(60000)))
        output += *line + "\n";
    EXPECT_EQ(child->wait(testing_support::boundedWaitMs(10000)), 0) << output;
    // An exit status of 0 also comes from a child that ran nothing.
    std::smatch passed;
    ASSERT_TRUE(std::regex_search(output, passed, std::regex(R"(\[  PASSED  \] (\d+) tests?\.)"))) << output;
    EXPECT_EQ(std::stoi(passed[1].str()), childTests) << output;
}

} // namespace
