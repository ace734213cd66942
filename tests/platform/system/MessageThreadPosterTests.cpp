#include "platform/system/MessageThreadPoster.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>
#include <vector>

using testing_support::pumpUntil;

namespace {

TEST(MessageThreadPoster, RunsPostedWorkOnTheMessageThreadUntilCancelled)
{
    MessageThreadPoster poster;
    std::atomic<int> ran {0};
    bool onMessageThread = false;
    std::thread([&] {
        poster.post([&] {
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            ++ran;
        });
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return ran == 1; }));
    EXPECT_TRUE(onMessageThread);

    // Queued work of a cancelled poster does not run; nor does later work.
    std::thread([&] { poster.post([&] { ++ran; }); }).join();
    poster.cancel();
    EXPECT_FALSE(poster.post([&] { ++ran; }));
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_EQ(ran, 1);
}

// A poll's answers, posted one by one on its thread, reach the message
// thread together once its batch ends, in their order; another poster's
// post in the meantime is not held with them.
TEST(MessageThreadPoster, PostsOfABatchArriveTogetherInOrderWhenItEnds)
{
    MessageThreadPoster poster, other;
    std::vector<char> order;
    std::thread([&] {
        MessageThreadPoster::Batch batch(poster);
        poster.post([&] { order.push_back('a'); });
        other.post([&] { order.push_back('x'); });
        {
            MessageThreadPoster::Batch inner(other);
            poster.post([&] { order.push_back('b'); });
        }
        poster.post([&] { order.push_back('c'); });
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<char> { 'x', 'a', 'b', 'c' }));

    // Cancelled before the batch's message runs: none of it does.
    std::thread([&] {
        MessageThreadPoster::Batch batch(poster);
        poster.post([&] { order.push_back('d'); });
        poster.post([&] { order.push_back('e'); });
    }).join();
    poster.cancel();
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_EQ(order.size(), 4u);
}

// One answer of a batch may end the owner, which cancels its poster: the
// answers after it in the batch do not run.
TEST(MessageThreadPoster, AnAnswerOfABatchThatCancelsThePosterStopsTheRest)
{
    auto poster = std::make_unique<MessageThreadPoster>();
    std::vector<char> order;
    std::thread([&] {
        MessageThreadPoster::Batch batch(*poster);
        poster->post([&] { order.push_back('a'); });
        poster->post([&] {
            order.push_back('b');
            poster->cancel();
        });
        poster->post([&] { order.push_back('c'); });
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return order.size() >= 2; }));
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_EQ(order, (std::vector<char> { 'a', 'b' }));
}

// Another object's answers within one poll (a batch of its poster opened
// inside the poll's) travel in the poll's one message, in order; a poster
// cancelled before it runs keeps only its own from running.
TEST(MessageThreadPoster, ABatchInsideAnotherPostersBatchJoinsItsMessage)
{
    MessageThreadPoster poster;
    auto other = std::make_unique<MessageThreadPoster>();
    std::vector<char> order;
    const auto before = MessageThreadPoster::messagesPosted();
    std::thread([&] {
        MessageThreadPoster::Batch batch(poster);
        poster.post([&] { order.push_back('a'); });
        {
            MessageThreadPoster::Batch inner(*other);
            other->post([&] { order.push_back('x'); });
            poster.post([&] { order.push_back('b'); });
            other->post([&] { order.push_back('y'); });
        }
        poster.post([&] { order.push_back('c'); });
    }).join();
    EXPECT_EQ(MessageThreadPoster::messagesPosted() - before, 1u);
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<char> { 'a', 'x', 'b', 'y', 'c' }));

    order.clear();
    std::thread([&] {
        MessageThreadPoster::Batch batch(poster);
        poster.post([&] { order.push_back('a'); });
        {
            MessageThreadPoster::Batch inner(*other);
            other->post([&] { order.push_back('x'); });
        }
        poster.post([&] { order.push_back('c'); });
    }).join();
    other->cancel();
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    bool marker = false;
    juce::MessageManager::callAsync([&] { marker = true; });
    ASSERT_TRUE(pumpUntil([&] { return marker; }));
    EXPECT_EQ(order, (std::vector<char> { 'a', 'c' }));
}

} // namespace

// A slot that holds the poster may finish on the emitting thread after the
// owner cancelled it and let go of its copy there.
TEST(MessageThreadPoster, ACancelledPosterMayEndOnAnotherThreadAndNothingQueuedRuns)
{
    auto poster = std::make_shared<MessageThreadPoster>();
    std::atomic<int> ran { 0 };
    poster->post([&] { ++ran; });
    poster->cancel();
    std::thread([p = std::move(poster)]() mutable { p.reset(); }).join();
    EXPECT_TRUE(testing_support::pumpPosted());
    EXPECT_EQ(ran.load(), 0);
}
