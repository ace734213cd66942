// Hands work from any thread to the message thread and drops it once its
// owner has gone, so a late notification never reaches a destroyed object.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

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

private:
    std::shared_ptr<std::atomic<bool>> alive;
};
