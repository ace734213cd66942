/*
 * Lets a stopping thread be waited for on a condition variable: run() marks its start and end, and
 * stop() waits for that mark before calling JUCE's stopThread.
 */
#include "common/ThreadEnd.h"

#include <chrono>
#include <thread>

void ThreadEnd::begun()
{
    std::lock_guard<std::mutex> lock(mutex);
    running = true;
}

void ThreadEnd::ended()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
    }
    changed.notify_all();
}

void ThreadEnd::waitFor(juce::Thread& thread, int timeoutMs)
{
    if (!thread.isThreadRunning())
        return;
    // One deadline covers both waits below; with a negative time-out it is never consulted.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Also true for a thread started but not yet in run(); the yield loop below then does the
        // waiting.
        const auto done = [this] { return !running; };
        if (timeoutMs < 0)
            changed.wait(lock, done);
        else if (!changed.wait_until(lock, limit, done))
            return;
    }
    // What is left is JUCE's own few steps after run(): a yield or two.
    while (thread.isThreadRunning() && (timeoutMs < 0 || std::chrono::steady_clock::now() < limit))
        std::this_thread::yield();
}

void PromptTimeSliceThread::run()
{
    end.begun();
    juce::TimeSliceThread::run();
    end.ended();
}

void PromptTimeSliceThread::stop(int timeoutMs)
{
    // The exit flag goes up before the wake, so that the roused loop finds it set.
    signalThreadShouldExit();
    notify();
    end.waitFor(*this, timeoutMs);
    stopThread(timeoutMs);
}
