// Hands work from any thread to the message thread and drops it once its
// owner has gone, so a late notification never reaches a destroyed object.
#pragma once

#include <atomic>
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
    // wake the message thread once, not once each.
    class Batch
    {
    public:
        explicit Batch(const MessageThreadPoster& poster);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        friend class MessageThreadPoster;
        const MessageThreadPoster& poster;
        Batch* outer;
        std::vector<std::function<void()>> held;
    };

private:
    bool postNow(std::function<void()> fn) const;

    std::shared_ptr<std::atomic<bool>> alive;
};
