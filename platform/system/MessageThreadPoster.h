// Hands work from any thread to the message thread and drops it once its
// owner has gone, so a late notification never reaches a destroyed object.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MessageThreadPoster
{
public:
    MessageThreadPoster();
    ~MessageThreadPoster();

    MessageThreadPoster(const MessageThreadPoster&) = delete;
    MessageThreadPoster& operator=(const MessageThreadPoster&) = delete;

    // Any thread: fn runs later on the message thread unless cancel() has run
    // by then. False when there is no message loop to post to.
    bool post(std::function<void()> fn) const;

    // Message thread (also from the destructor): once this returns, no
    // function posted before or after it runs.
    void cancel();

    // While one lives, what its thread posts through the poster goes to the
    // message thread as one message when it ends, in order: a poll's answers
    // wake the message thread once, not once each. One opened inside another
    // on the same thread (another object's answers within one poll) hands
    // what it holds to the one around it, whose message carries both, in
    // the order they were posted.
    class Batch
    {
    public:
        explicit Batch(const MessageThreadPoster& poster);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        friend class MessageThreadPoster;
        struct Held
        {
            // Its own poster's: each runs only while that one is not cancelled.
            std::weak_ptr<std::atomic<bool>> token;
            std::function<void()> fn;
        };
        const MessageThreadPoster& poster;
        Batch* outer;
        std::vector<Held> held;
    };

    // The messages handed to the message loop so far, by every poster: a
    // batch counts once.
    static std::uint64_t messagesPosted();

private:
    bool postNow(std::function<void()> fn) const;

    std::shared_ptr<std::atomic<bool>> alive;
};
