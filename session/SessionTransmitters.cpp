// Applying or discarding the edits of transmitters reached through a receiver.
#include "session/Session.h"

#include "session/DeviceChains.h"

#include "common/ThreadChecks.h"
#include "devices/wireless/WirelessDevices.h"

#include <algorithm>

// Pushes edited record values to each listed transmitter that is connected, of a paired kind and
// different from its record; an empty uids means the whole of changedTransmitters. The chain links
// recording mode, button mode and quality from transmitter to record only, so a record edit of
// these needs the explicit writes below.
void Session::ApplyTransmitterSettings(const std::vector<UID>& uids)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto list = uids.empty() ? changedTransmitters.get() : uids;
    for (const auto& uid : list)
    {
        auto* record = FindDevice(uid);
        if (record == nullptr || !record->info.connected.get() || !isPairedTransmitterKind(uid.kind()))
            continue;
        auto& r = record->info;
        auto* tx = GetPairedTransmitter(r.uid);
        if (tx == nullptr || !transmitterSettingsDiffer(r, *tx))
            continue;
        pendingTransmitters.push_back(uid);
        // Mode and button mode go again even when equal, so both are sent.
        tx->recordingMode.setAlways(r.recordingMode.get());
        tx->buttonMode.setAlways(r.buttonMode.get());
        tx->ledsBrightness.set(r.ledBrightness.get());
        tx->txParameter6.set(r.recordingQuality.get());
    }
    // Tests the whole pending list, to which this method only appends, so entries still waiting
    // from an earlier call also get the stop request and restart the timer.
    if (pendingTransmitters.empty())
        return;
    for (const auto& uid : pendingTransmitters)
        if (auto* tx = GetPairedTransmitter(uid))
            tx->stopRequest.set(true);
    startTimes[static_cast<std::size_t>(pendingTimerId)] = sessionClock.nowMs();
    startTimer(pendingTimerId, 500);
}

// Discards edits by running PullWirelessTxThru for each changed transmitter, then empties the
// list. Entries skipped as disconnected or of another kind are dropped from it too.
void Session::RechainPairedTransmitters()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto list = changedTransmitters.get();
    if (list.empty())
        return;
    for (const auto& uid : list)
    {
        auto* record = FindDevice(uid);
        if (record == nullptr || !record->info.connected.get() || !isPairedTransmitterKind(uid.kind()))
            continue;
        if (auto* tx = GetPairedTransmitter(uid))
            PullWirelessTxThru(record->info, *tx);
    }
    if (!changedTransmitters.get().empty())
        changedTransmitters.set({});
}
