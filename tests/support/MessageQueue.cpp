#include "tests/support/MessageQueue.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// What JUCE's module includes ahead of the queue.
#include <sys/socket.h>
#include <unistd.h>

// JUCE's own definition of the queue, generated from its sources
// (tests/CMakeLists.txt).
#include "JuceMessageQueue.h"

namespace testing_support {

namespace {

// The queue's lock, messages and socket pair, which JUCE keeps private:
// named through explicit instantiations, where access is not checked.
template <typename Member, typename Member::Type member>
struct Named
{
    friend typename Member::Type memberOf(Member) { return member; }
};
struct QueueLock
{
    using Type = juce::CriticalSection juce::InternalMessageQueue::*;
    friend Type memberOf(QueueLock);
};
struct QueueMessages
{
    using Type = juce::ReferenceCountedArray<juce::MessageManager::MessageBase> juce::InternalMessageQueue::*;
    friend Type memberOf(QueueMessages);
};
struct QueueSockets
{
    using Type = int (juce::InternalMessageQueue::*)[2];
    friend Type memberOf(QueueSockets);
};
template struct Named<QueueLock, &juce::InternalMessageQueue::lock>;
template struct Named<QueueMessages, &juce::InternalMessageQueue::queue>;
template struct Named<QueueSockets, &juce::InternalMessageQueue::msgpipe>;

} // namespace

int queuedMessages()
{
    auto* queue = juce::InternalMessageQueue::getInstanceWithoutCreating();
    if (queue == nullptr)
        return -1;
    const juce::ScopedLock lock(queue->*memberOf(QueueLock {}));
    return (queue->*memberOf(QueueMessages {})).size();
}

void dispatchQueuedMessages()
{
    // The queue's own callback on its socket's reading end takes messages
    // until none is left, those posted meanwhile included.
    if (auto* queue = juce::InternalMessageQueue::getInstanceWithoutCreating())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd((queue->*memberOf(QueueSockets {}))[1]);
}

void NoMessagesLeftQueued::OnTestStart(const ::testing::TestInfo&)
{
    found = queuedMessages();
}

void NoMessagesLeftQueued::OnTestEnd(const ::testing::TestInfo& test)
{
    const int left = queuedMessages();
    if (left - found > messagesLeftAtMost)
        ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left " << left
                      << " messages queued; it found " << found;
    dispatchQueuedMessages();
}

} // namespace testing_support
