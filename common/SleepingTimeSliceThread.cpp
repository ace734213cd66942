#include "common/SleepingTimeSliceThread.h"

namespace {

// While other clients run: the sleeper's pause, JUCE's own longest wait, so
// that it is called soon after the last one has gone.
constexpr int busyPauseMs = 500;

} // namespace

SleepingTimeSliceThread::SleepingTimeSliceThread(const juce::String& name) : PromptTimeSliceThread(name)
{
    addTimeSliceClient(&sleeper);
}

SleepingTimeSliceThread::~SleepingTimeSliceThread()
{
    stop(2000);
    removeTimeSliceClient(&sleeper);
}

int SleepingTimeSliceThread::Sleeper::useTimeSlice()
{
    if (thread.getNumClients() > 1)
        return busyPauseMs;
    // Off the list while it sleeps, so that the thread looks empty, as it is.
    // A client added meanwhile has notified already: the wait returns at once.
    thread.removeTimeSliceClient(this);
    if (!thread.threadShouldExit())
        thread.wait(-1);
    if (thread.threadShouldExit())
    {
        // JUCE's loop pauses 1 ms after a slice before it looks at the stop;
        // the stop's own wake went to the wait above, so this one ends it.
        thread.notify();
        return -1;
    }
    thread.addTimeSliceClient(this);
    return busyPauseMs;
}
