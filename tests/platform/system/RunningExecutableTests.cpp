// The running program's own file, as the kernel names it.
#include "platform/system/RunningExecutable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

TEST(RunningExecutable, IsTheRealPathOfTheFileThisProcessRuns)
{
    const auto path = platform::runningExecutable();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    std::error_code error;
    // With an error code, canonical returns an empty path on failure instead of throwing, and that
    // fails the comparison.
    EXPECT_EQ(std::filesystem::canonical(path, error).string(), path) << "links and dots resolved";
    struct stat named = {}, running = {};
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
    // Device and inode together identify a file; stat follows the /proc link to the program
    // itself.
    EXPECT_EQ(named.st_dev, running.st_dev);
    EXPECT_EQ(named.st_ino, running.st_ino);
}
