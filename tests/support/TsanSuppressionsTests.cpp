// The ThreadSanitizer suppressions against races planted on purpose
// (PlantedRacesMain.cpp): each runs as a child under the options its
// binaries run with, the suite's (tests/support/tsan-mesa.supp, from
// scripts/test) or the umockdev binaries' (tests/platform/tsan-umockdev.supp,
// under umockdev's preload library as they run), and must be reported. A
// suppression that grew to take in a library's whole stack would hide it,
// and with it the same race in the program. Only the report's place
// differs: the child's standard error, not the run's report folder, where it
// would fail the run.

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Options
{
    suite,
    // The umockdev binaries', under umockdev's preload library as most of
    // them run, or without it as the udev monitor's runs.
    umockdevPreloaded,
    umockdev
};

struct PlantedRace
{
    const char* mode;
    Options options;
    // What the report must name: the planted access of one side, the
    // library's frames on the other, and where it was called from.
    std::vector<std::string> named;
};

void PrintTo(const PlantedRace& race, std::ostream* out)
{
    *out << race.mode;
}

std::string optionsFor(Options options)
{
    if (options != Options::suite)
        return ORVANE_UMOCKDEV_TSAN_OPTIONS;
    const char* suite = std::getenv("TSAN_OPTIONS");
    return suite != nullptr ? suite : "";
}

class PlantedRaces : public testing::TestWithParam<PlantedRace>
{
};

struct Ended
{
    std::optional<int> status; // none when it did not end in time
    std::string output;
};

// The planted-races binary run in mode, to its end; none when it could not start.
std::optional<Ended> runPlanted(const char* mode, const std::vector<std::string>& environment)
{
    auto child = testing_support::TestProcess::start({ ORVANE_PLANTED_RACES, mode }, environment,
                                                     testing_support::TestProcess::Stderr::intoOutput);
    if (!child)
        return std::nullopt;
    Ended ended;
    while (auto line = child->readLine(testing_support::boundedWaitMs(60000)))
        ended.output += *line + "\n";
    ended.status = child->wait(testing_support::boundedWaitMs(10000));
    return ended;
}

TEST_P(PlantedRaces, AreReportedUnderTheOptionsTheirBinariesRunWith)
{
    const auto& race = GetParam();
    const auto options = optionsFor(race.options);
    const std::string file = race.options == Options::suite ? ORVANE_SUITE_TSAN_SUPPRESSIONS
                                                            : ORVANE_UMOCKDEV_TSAN_SUPPRESSIONS;
    // Without the suppression file the check would pass on any file.
    ASSERT_NE(options.find("suppressions=" + file), std::string::npos)
        << "TSAN_OPTIONS \"" << options << "\" does not name " << file << ": run it through scripts/test --tsan";
    std::vector<std::string> environment { "TSAN_OPTIONS=" + options + ":log_path=stderr" };
    if (race.options == Options::umockdevPreloaded)
    {
        const char* preload = std::getenv("LD_PRELOAD");
        environment.push_back(std::string("LD_PRELOAD=" ORVANE_UMOCKDEV_PRELOAD)
                              + (preload != nullptr ? std::string(":") + preload : ""));
    }
    const auto ended = runPlanted(race.mode, environment);
    ASSERT_TRUE(ended);
    const auto& output = ended->output;
    // 66: ThreadSanitizer's status once it has reported; 2 is the child's
    // own when it could not plant the race.
    EXPECT_EQ(ended->status, 66) << output;
    EXPECT_NE(output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << output;
    for (const auto& name : race.named)
        EXPECT_NE(output.find(name), std::string::npos) << "the report names no " << name << ":\n" << output;
}

INSTANTIATE_TEST_SUITE_P(
    , PlantedRaces,
    testing::Values(
        // A frame of FFmpeg's pool read by the renderer after it let go of
        // it, freed as the decoder closes.
        PlantedRace { "pool-read-after-release",
                      Options::suite,
                      { "plantedReadOf", "av_buffer_pool_uninit", "plantedDecoderFreesItsPool" } },
        PlantedRace { "pool-read-after-release-shared",
                      Options::suite,
                      { "plantedReadOf", "av_buffer_pool_uninit", "plantedDecoderFreesItsPool" } },
        // A plane the decoder writes while Mesa's software driver uploads it.
        PlantedRace { "plane-written-while-uploaded",
                      Options::suite,
                      { "plantedWriteOf", "swrast_dri.so", "planeWrittenWhileUploaded" } },
        // A device's value read after the monitor thread let the device go.
        PlantedRace { "udev-value-read-after-unref", Options::umockdevPreloaded, { "plantedReadOf", "libudev.so.1" } },
        // A path rewritten after a file was opened by it through umockdev's
        // preload library.
        PlantedRace { "udev-path-written-after-open",
                      Options::umockdevPreloaded,
                      { "plantedWriteOf", "libumockdev-preload.so.0" } },
        // A count raised and read by two threads that also ask the C
        // library for local times, whose own copying of the time zone's
        // name the run's TZ keeps out.
        PlantedRace { "count-raised-between-local-times",
                      Options::suite,
                      { "plantedCountRaised", "plantedCountRead", "mktimeOnTwoThreads" } },
        // A stale pointer written through into memory the C library has
        // since taken for its copy of the zone's name, and frees as another
        // thread's mktime reads the zone again.
        PlantedRace { "zone-name-written-after-free",
                      Options::suite,
                      { "plantedWriteOf", "tzset_internal", "zoneNameWrittenAfterFree" } },
        // Random bytes of the program's getrandom read by another thread.
        PlantedRace { "random-bytes-read-unordered",
                      Options::umockdevPreloaded,
                      { "plantedReadOf", "getrandom", "plantedFillsRandom" } },
        // A descriptor closed again after the test bed's GIO accepted a
        // socket under its number: the second close closes the bed's socket.
        // Without the preload library, under which the bed's worker soon
        // closes a connection that sends it nothing itself.
        PlantedRace { "testbed-socket-closed-twice", Options::umockdev, { "plantedClosesAgain", "g_socket_accept" } },
        // A count written by the program's code on a thread GLib made.
        PlantedRace { "written-on-a-glib-thread",
                      Options::umockdevPreloaded,
                      { "plantedCountRaised", "plantedCountRead", "libglib-2.0.so.0" } },
        // The order the umockdev binaries are given for a function handed to
        // another thread's main context (UmockdevThreadOrder.cpp, through
        // whose runHandedOff it runs) leaves what the caller does after the
        // hand-off unordered with it.
        PlantedRace { "written-after-a-hand-off",
                      Options::umockdevPreloaded,
                      { "plantedCountRaised", "plantedCountRead", "runHandedOff" } },
        PlantedRace { "read-after-a-hand-off",
                      Options::umockdevPreloaded,
                      { "plantedCountRaised", "plantedCountRead", "runHandedOff" } },
        // The join they are given as the test bed lets its worker go orders
        // nothing before it, nor any other thread let go of.
        PlantedRace { "read-before-a-worker-is-let-go",
                      Options::umockdevPreloaded,
                      { "plantedCountRaised", "plantedCountRead", "'umockdev-testbed-worker'" } },
        PlantedRace { "read-after-a-thread-is-let-go",
                      Options::umockdevPreloaded,
                      { "plantedCountRaised", "plantedCountRead" } }),
    [](const testing::TestParamInfo<PlantedRace>& info) {
        std::string name;
        for (const char* c = info.param.mode; *c != 0; ++c)
            if (*c != '-')
                name += *c;
        return name;
    });

// The C library's own freeing, in one thread's mktime, of the copy of the
// zone's name another thread's made, under a lock of its own the sanitizer
// does not see: with the zone the run sets in TZ it reads the zone once and
// frees nothing; without, no line of the suite's file hides it.
TEST(TimeZoneCopies, OnlyTheRunsZoneKeepsTheCLibrarysOwnOut)
{
    const auto options = optionsFor(Options::suite);
    ASSERT_NE(options.find(std::string("suppressions=") + ORVANE_SUITE_TSAN_SUPPRESSIONS), std::string::npos)
        << "run it through scripts/test --tsan";
    ASSERT_NE(std::getenv("TZ"), nullptr) << "run it through scripts/test --tsan, which sets TZ";
    const std::vector<std::string> environment { "TSAN_OPTIONS=" + options + ":log_path=stderr" };

    const auto zoned = runPlanted("local-times-alone", environment);
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->status, 0) << zoned->output;
    EXPECT_EQ(zoned->output.find("ThreadSanitizer"), std::string::npos) << zoned->output;

    const auto unzoned = runPlanted("local-times-without-zone", environment);
    ASSERT_TRUE(unzoned);
    EXPECT_EQ(unzoned->status, 66) << unzoned->output;
    EXPECT_NE(unzoned->output.find("tzset_internal"), std::string::npos) << unzoned->output;
}

} // namespace
