/*
 * Keeps the outputs behind a mutex, so a test may replace them from any thread, while the change
 * notice travels through the poster to the message thread.
 */
#include "platform/desktop/FakeAudioSystem.h"

#include "common/ThreadChecks.h"

FakeAudioSystem::FakeAudioSystem(std::vector<std::string> outputs, std::string defaultOutput)
    : names(std::move(outputs)), defaultName(std::move(defaultOutput))
{
}

FakeAudioSystem::~FakeAudioSystem()
{
    // Posted notices capture this, so they are cancelled before the members go.
    poster.cancel();
}

std::vector<std::string> FakeAudioSystem::outputDeviceNames()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(mutex);
    return names;
}

std::string FakeAudioSystem::defaultOutputDevice()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(mutex);
    return defaultName;
}

void FakeAudioSystem::setChangeHandler(std::function<void()> h)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::lock_guard<std::mutex> lock(mutex);
    handler = std::move(h);
}

void FakeAudioSystem::setOutputs(std::vector<std::string> outputs, std::string defaultOutput)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        names = std::move(outputs);
        defaultName = std::move(defaultOutput);
    }
    // Posted after the new state is stored, so the handler's queries already see it.
    notifyChanged();
}

void FakeAudioSystem::notifyChanged()
{
    poster.post([this] {
        std::function<void()> h;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++noticeCount;
            // Copied under the lock but called outside it: a handler that queries the outputs
            // takes this same non-recursive mutex.
            h = handler;
        }
        if (h)
            h();
    });
}

int FakeAudioSystem::notices() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return noticeCount;
}
