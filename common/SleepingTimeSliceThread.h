// A juce::TimeSliceThread that sleeps without a time-out while it has no
// client to call; JUCE's own loop looks again every 500 ms however idle it
// is. A client of the thread's own does it: listed while other clients are
// (getNumClients() and getClient() see it then), it takes itself off the
// list once it is left alone and waits for the thread's notify(), which
// adding a client, moving one to the front and stopping the thread give; it
// goes back on the list as soon as it wakes. Only the thread itself takes
// its own client off: removing it from outside could wait for ever on a
// slice that sleeps, so owners that empty the thread stop it instead.
#pragma once

#include "common/ThreadEnd.h"

#include <juce_core/juce_core.h>

class SleepingTimeSliceThread : public PromptTimeSliceThread
{
public:
    explicit SleepingTimeSliceThread(const juce::String& name);
    // Stops the thread (its sleeping client wakes at once), then goes.
    ~SleepingTimeSliceThread() override;

    // Whether client is the thread's own sleeping client.
    bool isOwnClient(const juce::TimeSliceClient* client) const { return client == &sleeper; }

private:
    class Sleeper final : public juce::TimeSliceClient
    {
    public:
        explicit Sleeper(SleepingTimeSliceThread& t) : thread(t) {}
        int useTimeSlice() override;

    private:
        SleepingTimeSliceThread& thread;
    };

    Sleeper sleeper { *this };
};
