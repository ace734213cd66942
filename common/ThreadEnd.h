// Ending a JUCE thread without JUCE's wait: stopThread looks every 2 ms
// whether the thread has gone, so that each thread a shutdown stops costs it
// up to 2 ms beyond its own end. A thread that says when its run() has
// returned is waited for on that instead.
#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>

// Kept by a juce::Thread subclass: begun() and ended() at the start and end
// of its run(); its owner asks it to exit, wakes it, and calls waitFor.
class ThreadEnd
{
public:
    void begun();
    void ended();
    // Until run() has returned and JUCE has let go of the thread, or
    // timeoutMs pass (-1: no limit); then JUCE's stopThread finds it gone.
    void waitFor(juce::Thread& thread, int timeoutMs);

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
};

// A juce::TimeSliceThread whose stop waits for its loop's end so.
class PromptTimeSliceThread : public juce::TimeSliceThread
{
public:
    explicit PromptTimeSliceThread(const juce::String& name) : juce::TimeSliceThread(name) {}
    ~PromptTimeSliceThread() override { stop(); }

    void run() override;
    // Asks the thread to end, wakes it and waits until it has (timeoutMs as
    // stopThread takes it; after it, JUCE's stopThread with the rest).
    void stop(int timeoutMs = -1);

private:
    ThreadEnd end;
};
