// What the program says of the outside texts it refuses, kept for a test:
// notices on a clock of the test's own, and the line a source that keeps
// sending refused texts gets a minute on.
#pragma once

#include "common/Clock.h"
#include "common/RefusedTextNotices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct RefusalLines
{
    ManualClock clock;
    std::vector<std::string> lines;
    RefusedTextNotices notices { clock, [this](const std::string& line) { lines.push_back(line); } };
};

// told holds the one line of a source's minute: a minute on, the refusal
// that refuseAgain makes is told as that line again with the count of those
// left unsaid.
inline void expectTheNextMinuteCountsTheUnsaid(RefusalLines& told, const std::function<bool()>& refuseAgain)
{
    ASSERT_EQ(told.lines.size(), 1u);
    told.clock.advance(RefusedTextNotices::quietMs);
    EXPECT_TRUE(refuseAgain());
    ASSERT_EQ(told.lines.size(), 2u);
    const std::string counted = " more refused since the last line";
    EXPECT_EQ(told.lines[1].rfind(told.lines[0] + "; ", 0), 0u) << told.lines[1];
    ASSERT_GT(told.lines[1].size(), counted.size());
    EXPECT_EQ(told.lines[1].substr(told.lines[1].size() - counted.size()), counted) << told.lines[1];
}

} // namespace testing_support
