// JUCE's queue of posted messages as the test entry counts and empties it,
// and its check after each case: a flood fails the case that left it, what
// a case's pages leave does not, and the next case finds none of either.
#include "tests/support/MessageQueue.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace {

using testing_support::dispatchQueuedMessages;
using testing_support::messagesLeftAtMost;
using testing_support::queuedMessages;

// n messages, each adding its number to ran.
void post(int n, std::vector<int>& ran)
{
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(juce::MessageManager::callAsync([&ran, i] { ran.push_back(i); }));
}

std::vector<int> upTo(int n)
{
    std::vector<int> numbers;
    for (int i = 0; i < n; ++i)
        numbers.push_back(i);
    return numbers;
}

// The failures the test entry's check reports for a case that posts n
// messages; the queue is empty afterwards.
std::vector<std::string> checkedCase(int n, std::vector<int>& ran)
{
    const auto& test = *::testing::UnitTest::GetInstance()->current_test_info();
    testing_support::NoMessagesLeftQueued check;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        check.OnTestStart(test);
        post(n, ran);
        check.OnTestEnd(test);
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i)
        messages.push_back(failures.GetTestPartResult(i).message());
    return messages;
}

class MessageQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatchQueuedMessages();
        ASSERT_EQ(queuedMessages(), 0);
    }
};

} // namespace

TEST_F(MessageQueue, CountsEachPostedMessageAndDispatchingRunsThemAllInOrder)
{
    // Beyond 128 too, where JUCE stops writing a byte a message to its socket.
    for (const int n : { 1, 5, 127, 128, 129, 3000 })
    {
        SCOPED_TRACE(n);
        std::vector<int> ran;
        post(n, ran);
        EXPECT_EQ(queuedMessages(), n);
        EXPECT_TRUE(ran.empty()) << "counting dispatches nothing";
        dispatchQueuedMessages();
        EXPECT_EQ(ran, upTo(n));
        EXPECT_EQ(queuedMessages(), 0);
    }
}

TEST_F(MessageQueue, DispatchingRunsWhatTheMessagesPostMeanwhile)
{
    std::vector<int> ran;
    ASSERT_TRUE(juce::MessageManager::callAsync([&] {
        ran.push_back(0);
        juce::MessageManager::callAsync([&] { ran.push_back(1); });
    }));
    dispatchQueuedMessages();
    EXPECT_EQ(ran, upTo(2));
    EXPECT_EQ(queuedMessages(), 0);
}

TEST_F(MessageQueue, TheCheckFailsACaseThatLeavesAFloodByNamePassesWhatPagesLeaveAndLeavesNeitherQueued)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto name = std::string(test->test_suite_name()) + "." + test->name();
    {
        SCOPED_TRACE("a flood");
        std::vector<int> ran;
        const auto failures = checkedCase(messagesLeftAtMost + 1, ran);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(
            failures[0].find(name + " left " + std::to_string(messagesLeftAtMost + 1) + " messages queued; it found 0"),
            std::string::npos)
            << failures[0];
        EXPECT_EQ(ran, upTo(messagesLeftAtMost + 1)) << "dispatched after the case";
        EXPECT_EQ(queuedMessages(), 0);
    }
    {
        SCOPED_TRACE("as many as a case may leave");
        std::vector<int> ran;
        EXPECT_EQ(checkedCase(messagesLeftAtMost, ran), std::vector<std::string>());
        EXPECT_EQ(ran, upTo(messagesLeftAtMost));
        EXPECT_EQ(queuedMessages(), 0);
    }
}
