#include "common/ThreadChecks.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <thread>

// The same check in a file compiled as a Release build would be.
void touchModelAsInRelease(int& touches);

namespace {

void touchModel(int& touches)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    ++touches;
}

void touchModelFromAnotherThread(int& touches)
{
    std::thread other([&touches] { touchModel(touches); });
    other.join();
}

class MessageThreadAssertion : public ::testing::Test
{
protected:
    // The child re-runs the test binary, so its message manager, like the
    // parent's, belongs to its main thread; a forked child would inherit a
    // copy of a process that has other threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MessageThreadAssertion, PassesOnTheMessageThread)
{
    ASSERT_TRUE(juce::MessageManager::existsAndIsCurrentThread());
    int touches = 0;
    touchModel(touches);
    touchModel(touches);
    EXPECT_EQ(touches, 2);
}

TEST_F(MessageThreadAssertion, AbortsNamingTheFunctionWhenCalledFromAnotherThread)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled out of this build (NDEBUG)";
#endif
    EXPECT_EXIT(
        {
            int touches = 0;
            touchModelFromAnotherThread(touches);
            std::_Exit(touches == 1 ? 0 : 1);
        },
        ::testing::KilledBySignal(SIGABRT),
        // GCC writes "int&", clang "int &".
        "touchModel\\(int ?&\\) is message thread only, but was called on another thread");
}

TEST_F(MessageThreadAssertion, PassesOnAnyThreadOnceNoMessageManagerExists)
{
    EXPECT_EXIT(
        {
            juce::shutdownJuce_GUI();
            int touches = 0;
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                touchModelFromAnotherThread(touches);
            std::_Exit(touches == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageThreadAssertion, CompilesToNothingInARelease)
{
    EXPECT_EXIT(
        {
            int touches = 0;
            std::thread other([&touches] { touchModelAsInRelease(touches); });
            other.join();
            std::_Exit(touches == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
