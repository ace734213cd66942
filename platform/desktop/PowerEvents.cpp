/*
 * Carries power changes from any thread to the message thread, with poster and handler replaced
 * together under one mutex.
 */
#include "platform/desktop/PowerEvents.h"

#include "common/ThreadChecks.h"

void PowerEvents::setHandler(Handler handler)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (poster)
        poster->cancel();
    poster = handler ? std::make_unique<MessageThreadPoster>() : nullptr;
    current = std::move(handler);
}

void PowerEvents::deliver(Change change)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    // The posted call owns a copy of the handler, so replacing current leaves it intact.
    if (poster)
        poster->post([handler = current, change] { handler(change); });
}
