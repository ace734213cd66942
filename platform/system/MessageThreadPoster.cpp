#include "platform/system/MessageThreadPoster.h"

#include "common/ThreadChecks.h"

#include <juce_events/juce_events.h>

MessageThreadPoster::MessageThreadPoster() : alive(std::make_shared<std::atomic<bool>>(true)) {}

MessageThreadPoster::~MessageThreadPoster()
{
    // Once cancelled, the last copy may end anywhere: a slot that holds it can
    // finish on the thread that emitted it after its owner has gone.
    if (alive->load())
        cancel();
}

namespace {
thread_local MessageThreadPoster::Batch* openBatch = nullptr;
} // namespace

bool MessageThreadPoster::post(std::function<void()> fn) const
{
    for (auto* batch = openBatch; batch != nullptr; batch = batch->outer)
        if (&batch->poster == this)
        {
            if (!alive->load())
                return false;
            batch->held.push_back(std::move(fn));
            return true;
        }
    return postNow(std::move(fn));
}

bool MessageThreadPoster::postNow(std::function<void()> fn) const
{
    if (!alive->load())
        return false;
    std::weak_ptr<std::atomic<bool>> token = alive;
    return juce::MessageManager::callAsync([token, fn = std::move(fn)] {
        // Checked on the message thread, where cancel() runs too, so the
        // owner cannot go away between this test and the call.
        if (auto flag = token.lock(); flag && flag->load())
            fn();
    });
}

void MessageThreadPoster::cancel()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    alive->store(false);
}

MessageThreadPoster::Batch::Batch(const MessageThreadPoster& p) : poster(p), outer(openBatch)
{
    openBatch = this;
}

MessageThreadPoster::Batch::~Batch()
{
    openBatch = outer;
    if (held.empty())
        return;
    if (held.size() == 1)
    {
        poster.post(std::move(held.front()));
        return;
    }
    // Each keeps its own check against cancel(), as if posted alone: one of
    // them may end its owner, which cancels the rest.
    std::weak_ptr<std::atomic<bool>> token = poster.alive;
    poster.post([token, all = std::move(held)] {
        for (const auto& fn : all)
        {
            if (auto flag = token.lock(); !flag || !flag->load())
                return;
            fn();
        }
    });
}
