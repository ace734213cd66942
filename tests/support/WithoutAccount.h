// A case run again, in a process of its own, as a user the account database
// does not know and with no HOME: where the program finds no home folder at
// all. Root's own account always has one (systemd's name service makes it up
// when /etc/passwd has none), so the case changes its user, which needs root
// or a user namespace that maps further ids (scripts/test makes one from the
// subordinate ids of package uidmap); without them it is skipped. Such a
// user may write nowhere but where everybody may, never at the root.
//
//   TEST(Suite, Case)
//   {
//       if (!testing_support::withoutAccount())
//           return testing_support::runAgainWithoutAccount();
//       ... // the checks, in the child
//   }
#pragma once

#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

inline constexpr const char* withoutAccountMark = "ORVANE_WITHOUT_ACCOUNT";

// Whether this process is the case run again without an account.
inline bool withoutAccount()
{
    return std::getenv(withoutAccountMark) != nullptr;
}

// A uid with no entry in the account database; nullopt when every one tried has one.
inline std::optional<uid_t> uidWithoutAccount()
{
    for (uid_t uid = 54321; uid < 54421; ++uid)
        if (::getpwuid(uid) == nullptr)
            return uid;
    return std::nullopt;
}

// Runs the current case again as uidWithoutAccount(), HOME and DISPLAY unset
// and out of any shard, and fails with its output unless the case ran there
// and passed.
inline void runAgainWithoutAccount()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const auto uid = uidWithoutAccount();
    ASSERT_TRUE(uid.has_value()) << "every uid from 54321 on has an account";
    // The binary as a descriptor the child inherits and runs through
    // /proc/self/fd: a clone in a folder that user may not enter (/root) is
    // no hindrance.
    const int binary = ::open("/proc/self/exe", O_RDONLY);
    ASSERT_GE(binary, 0) << std::strerror(errno);
    const struct Closing
    {
        int fd;
        ~Closing() { ::close(fd); }
    } closing { binary };
    const std::string id = std::to_string(*uid);
    const std::vector<std::string> asUser { "/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups",
                                            "--" };
    std::vector<std::string> probe = asUser;
    probe.push_back("/bin/true");
    if (runToEnd(probe) != std::optional<int>(0))
        GTEST_SKIP() << "running as uid " << id
                     << " needs root, or a user namespace that maps further ids (scripts/test makes one from the "
                        "subordinate ids of package uidmap)";

    std::vector<std::string> argv = asUser;
    for (const char* word :
         { "/usr/bin/env", "-u", "HOME", "-u", "DISPLAY", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX" })
        argv.push_back(word);
    argv.push_back(std::string(withoutAccountMark) + "=1");
    argv.push_back("/proc/self/fd/" + std::to_string(binary));
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    argv.push_back("--gtest_filter=" + name);
    auto child = TestProcess::start(argv, {}, TestProcess::Stderr::intoOutput);
    ASSERT_NE(child, nullptr);
    std::string said;
    while (const auto line = child->readLine(boundedWaitMs(30000)))
        said += *line + "\n";
    EXPECT_EQ(child->wait(boundedWaitMs(30000)), std::optional<int>(0)) << said;
    EXPECT_NE(said.find("[       OK ] " + name), std::string::npos) << "the case did not run there:\n" << said;
}

} // namespace testing_support
