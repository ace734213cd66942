// What the jobs on a wireless unit have in common (backup, disk format,
// self-check, factory reset): a time-slice client of the engine's background
// thread, registered while it runs, aimed at one unit by its target, whose
// end notice and progress reach the message thread only while it lives.
//
// Most-derived destructors call stopJob() first, so no slice runs on a
// half-destroyed job.
#pragma once

#include "common/Clock.h"
#include "common/Property.h"
#include "platform/system/MessageThreadPoster.h"
#include "records/WirelessTypes.h"

#include <juce_core/juce_core.h>

#include <functional>

class HidDevices;

class Airlet2Job : public juce::TimeSliceClient
{
public:
    Airlet2Job(const Airlet2Job&) = delete;
    Airlet2Job& operator=(const Airlet2Job&) = delete;

    // The HID id of the unit the job is for; -1: none.
    Property_Base<int> target { -1 };

protected:
    Airlet2Job(HidDevices& hidDevices, juce::TimeSliceThread& thread);
    ~Airlet2Job() override;

    // Message thread, first in every Start: false while a run has not yet
    // delivered its end notice (whose unregistering would end the new run),
    // and the start is then ignored.
    bool beginRun();
    // Message thread: the first slice runs at once.
    void registerWithThread();
    // Unregisters (waiting out a running slice) and drops whatever was
    // posted and has not run. Idempotent.
    void stopJob();
    // Any thread: fn runs on the message thread unless the job has gone.
    void post(std::function<void()> fn) const;
    // Any thread: on the message thread the job unregisters, its target goes
    // back to -1 and then notify runs (the job's finished signal).
    void postEnd(std::function<void()> notify);

    Clock& clock() const;

    // Message thread: a temporary transmitter object on the unit, not
    // polling, asks it to expose its storage; the object goes at once, and
    // with it the delayed power-off its synchronisation may have scheduled.
    bool exposeStorage(int deviceId, WirelessDeviceTypes::SyncMode mode) const;

    HidDevices& hidDevices;
    juce::TimeSliceThread& thread;

private:
    MessageThreadPoster poster;
    bool runPending = false; // message thread: from beginRun to the end notice
};
