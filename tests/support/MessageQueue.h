// JUCE's queue of posted messages (callAsync, async updates, change
// broadcasts) on Linux, counted and emptied without waiting on the clock.
#pragma once

#include <gtest/gtest.h>

namespace testing_support {

// Messages posted and not yet dispatched; -1 before JUCE's message manager
// is made. Message thread, outside a message's dispatch.
int queuedMessages();

// Dispatches every queued message, and what they post meanwhile, in order,
// and nothing else (no window event, no timer). Message thread.
void dispatchQueuedMessages();

// JUCE moves the whole queue up at each message it takes: n messages cost
// n * n / 2 moves, which for the tens of thousands that a loop of components
// made and dropped leaves are minutes under the sanitizers.
constexpr int messagesLeftAtMost = 5000;

// The test entry's check after each case. What a case leaves is dispatched
// then, so that the next case neither pays for it nor is blamed for it; a
// case that leaves more than messagesLeftAtMost beyond what it found fails,
// named. Up to a few thousand are what a case's pages and tables leave: a
// note for each label whose text was set and each async update triggered
// since the loop last ran.
class NoMessagesLeftQueued final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    int found = 0;
};

} // namespace testing_support
