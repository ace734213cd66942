/*
 * Compares the creation time read through statx with what the stat program reports for the same
 * file, both in milliseconds since 1970. statMs and run start the outside programs with a bounded
 * wait, so a hanging child cannot stall the tests. The remaining tests cover input that has no
 * time, and the fake with its optional fallback.
 */
#include "platform/storage/FakeFileTimes.h"
#include "platform/storage/FileTimes.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

using testing_support::TempFolder;
using testing_support::TestProcess;

namespace {

// stat(1)'s "%.3W" or "%.3Y" of path in milliseconds; 0 when it knows none,
// -1 when stat did not run to its end.
std::int64_t statMs(const char* format, const std::string& path)
{
    auto p = TestProcess::start({ "/usr/bin/stat", "-L", "-c", format, path });
    if (!p)
        return -1;
    p->closeInput();
    // Without a line, the "-1" has no dot and comes out as -1000 below, which callers see as not
    // positive, like the other failures.
    const auto line = p->readLine(testing_support::boundedWaitMs(30000)).value_or("-1");
    if (!p->wait(testing_support::boundedWaitMs(30000)))
        return -1;
    const auto dot = line.find('.');
    if (dot == std::string::npos)
        return std::atoll(line.c_str()) * 1000;
    // The format prints exactly three decimals, so the fraction is already in milliseconds:
    // "12.045" gives 12 * 1000 + 45 = 12045.
    return std::atoll(line.substr(0, dot).c_str()) * 1000 + std::atoll(line.substr(dot + 1).c_str());
}

bool run(const std::vector<std::string>& argv)
{
    auto p = TestProcess::start(argv);
    if (!p)
        return false;
    p->closeInput();
    return p->wait(testing_support::boundedWaitMs(30000)) == 0;
}

} // namespace

TEST(FileTimes, CreationIsTheBirthTimeThatStatReportsAndTouchMDoesNotMoveIt)
{
    TempFolder temp;
    const auto path = temp.file("REC00001.WAV");
    testing_support::writeWhole(path, "x");
    const auto birth = statMs("%.3W", path);
    // Covers both 0, no birth time, and negative results, where stat itself failed; there is
    // nothing to compare with in either case.
    if (birth <= 0)
        GTEST_SKIP() << "the file system of " << temp.path() << " keeps no birth time";
    EXPECT_EQ(storage::statxCreationTimeMs(path), birth);

    // Moves the modification time far back. The next check shows that touch really did it, so an
    // unchanged creation time below means that the two are not mixed up.
    ASSERT_TRUE(run({ "/usr/bin/touch", "-m", "-d", "2001-02-03 04:05:06.789 UTC", path }));
    EXPECT_EQ(statMs("%.3Y", path), 981173106789);
    EXPECT_EQ(storage::statxCreationTimeMs(path), birth);
    EXPECT_EQ(storage::systemFileTimes().creationTimeMs(path), birth);

    // A link is followed to the file.
    ASSERT_EQ(::symlink(path.c_str(), temp.file("link").c_str()), 0);
    EXPECT_EQ(storage::statxCreationTimeMs(temp.file("link")), birth);

    // The file open, whatever its name says now.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // The name is gone by now, so the answer has to come from the descriptor. The path passed in
    // the next check no longer leads to the file either.
    EXPECT_EQ(storage::statxCreationTimeMs(fd), birth);
    EXPECT_EQ(storage::systemFileTimes().openCreationTimeMs(fd, path), birth);
    ::close(fd);
}

TEST(FileTimes, AMissingFileHasNoTime)
{
    TempFolder temp;
    EXPECT_EQ(storage::statxCreationTimeMs(temp.file("none")), std::nullopt);
    EXPECT_EQ(storage::statxCreationTimeMs(""), std::nullopt);
    // The length of 3 keeps the NUL inside the string. A C call would stop there and look up "a",
    // so such a path has to be refused.
    EXPECT_EQ(storage::statxCreationTimeMs(std::string("a\0b", 3)), std::nullopt);
    EXPECT_EQ(storage::statxCreationTimeMs(-1), std::nullopt);
}

TEST(FileTimes, TheFakeAnswersWhatWasSetAndItsFallbackOtherwise)
{
    storage::FakeFileTimes times(5);
    times.set("/a", 1714989600000);
    EXPECT_EQ(times.creationTimeMs("/a"), 1714989600000);
    EXPECT_EQ(times.creationTimeMs("/b"), 5);
    // Without a fallback, an unknown path has no time at all.
    EXPECT_EQ(storage::FakeFileTimes().creationTimeMs("/b"), std::nullopt);
    EXPECT_EQ(times.openCreationTimeMs(-1, "/a"), 1714989600000) << "by the path it was opened under";
}
