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
std::atomic<std::uint64_t> posted { 0 };

bool handOver(std::function<void()> fn)
{
    ++posted;
    return juce::MessageManager::callAsync(std::move(fn));
}
} // namespace

std::uint64_t MessageThreadPoster::messagesPosted()
{
    return posted.load();
}

bool MessageThreadPoster::post(std::function<void()> fn) const
{
    // Into the innermost batch, which hands its own to the one around it:
    // what the thread posts keeps its order across posters.
    for (auto* batch = openBatch; batch != nullptr; batch = batch->outer)
        if (&batch->poster == this)
        {
            if (!alive->load())
                return false;
            openBatch->held.push_back({ alive, std::move(fn) });
            return true;
        }
    return postNow(std::move(fn));
}

bool MessageThreadPoster::postNow(std::function<void()> fn) const
{
    if (!alive->load())
        return false;
    std::weak_ptr<std::atomic<bool>> token = alive;
    return handOver([token, fn = std::move(fn)] {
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
    if (outer != nullptr)
    {
        for (auto& h : held)
            outer->held.push_back(std::move(h));
        return;
    }
    // Each keeps its own check against cancel(), as if posted alone: one of
    // them may end its owner, which cancels those of it after it.
    handOver([all = std::move(held)] {
        for (const auto& h : all)
            if (auto flag = h.token.lock(); flag && flag->load())
                h.fn();
    });
}
