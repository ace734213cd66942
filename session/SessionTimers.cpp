// The session's timers: a transmitter's switch to its USB disk (one per
// record), the settling of pushed transmitter settings, and the scan of
// mounted volumes for console storage.
#include "session/Session.h"

#include "session/ConsoleVolumes.h"
#include "session/DeviceChains.h"
#include "session/PadAssigner.h"

#include "common/ThreadChecks.h"
#include "devices/common/HidRequest.h"
#include "devices/wireless/WirelessDevices.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "platform/storage/VolumeRoots.h"
#include "sync/devices/MixaraStudio.h"
#include "sync/devices/Tidel.h"

#include <algorithm>

namespace {

// Used for two waits: from the request to the switch command, and from the first lookup tick to
// the first search for the volume.
constexpr std::int64_t switchDelayMs = 3000;
constexpr std::int64_t goneGiveUpMs = 5000;
constexpr std::int64_t lookupGiveUpMs = 23000;
constexpr std::int64_t settleAfterMs = 2000;
constexpr std::int64_t settleGiveUpMs = 23000;

juce::String fileNameOf(const std::string& path)
{
    return juce::File(juce::String(path)).getFileName();
}

} // namespace

bool Session::IsMountedVolumeOfDevice(const std::string& folder, const std::string& serial)
{
    // A check supplied by the environment replaces the built-in one entirely.
    if (environment.isMountedVolumeOfDevice)
        return environment.isMountedVolumeOfDevice(folder, serial);
    return isMountedVolumeOfDevice(folder, serial, firmwareTables.recognisedProducts);
}

void Session::timerCallback(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Timer ids below poolSize are pool indices. pendingTimerId also indexes startTimes, and the
    // id after it drives the volume scan.
    if (id >= 0 && id < poolSize)
        RecordTimer(id);
    else if (id == pendingTimerId)
        PendingTransmitterTimer();
    else if (id == pendingTimerId + 1)
    {
        VolumeScan();
        ProbeSilentUnits();
    }
}

void Session::MassStorageChanged(int index, MassStorageState state)
{
    if (index < 0 || index >= poolSize)
        return;
    auto& record = pool[static_cast<std::size_t>(index)];
    if (!isUsbTransmitterKind(record.info.uid.kind()))
        return;
    if (state == massStorageRequested)
    {
        // The flag means the switch is requested but not yet carried out. RecordTimer looks every
        // 500 ms and measures its wait from the start time set here.
        record.info.massStorageFlag = true;
        startTimes[static_cast<std::size_t>(index)] = sessionClock.nowMs();
        startTimer(index, 500);
        return;
    }
    // Any other state ends the request: the unit is looked at afresh and the volume and flag are
    // cleared.
    OnHidDeviceChanged(record.info.uid.unit());
    record.info.massStorageVolume.set({});
    record.info.massStorageFlag = false;
}

// Runs in two phases. While the flag is set it waits, sends the switch command and lets go of the
// unit; after that it looks for the mounted volume. With a request at 0 ms and ticks every 500 ms,
// the command goes out at 3000, the lookup wait starts at 3500 and the first search comes at 6500.
void Session::RecordTimer(int index)
{
    auto& record = pool[static_cast<std::size_t>(index)];
    auto& r = record.info;
    const int unit = r.uid.unit();
    const auto now = sessionClock.nowMs();
    const auto elapsed = now - startTimes[static_cast<std::size_t>(index)];
    const bool present = hidDevices.GetDeviceInfo(unit).has_value();

    if (present && r.massStorageFlag)
    {
        if (elapsed < switchDelayMs)
            return;
        // Cleared before the command is sent, so that later ticks go on to the lookup and do not
        // send it twice.
        r.massStorageFlag = false;
        if (!r.chargeCaseSwitch4.get())
        {
            AddBusy(unit);
            if (!SendWirelessQCommand(unit, hidDevices))
            {
                // With this state set, the lookup below no longer searches for a volume.
                r.massStorageState.set(massStorageFailed);
                return;
            }
        }
        // Inputs first, then the device object; SetRecordTargets starts with the device.
        if (auto* other = FindDeviceByUnit(unit))
        {
            other->audioInput->target.set(-1);
            if (other->info.uid.kind() == BaseSessionInfo::KarstMini)
                other->audioInput2->target.set(-1);
            if (other->device)
                other->device->target.set(-1);
        }
        // The clock starts again, so the limits below count from the switch and not from the
        // request.
        startTimes[static_cast<std::size_t>(index)] = now;
        return;
    }

    if (!present)
    {
        // The unit went away before the command was due, so there is no switch to follow.
        if (r.massStorageFlag)
        {
            stopTimer(index);
            return;
        }
        // A short absence is expected while the unit changes over, and until the limit the lookup
        // below carries on without it.
        if (elapsed >= goneGiveUpMs)
        {
            OnHidDeviceChanged(unit);
            stopTimer(index);
            return;
        }
    }

    // Zero stands for a lookup that has not begun. The first tick to get here stores its time, and
    // the search waits 3000 ms from then.
    auto& firstLookup = firstLookupTimes[static_cast<std::size_t>(index)];
    if (firstLookup == 0)
        firstLookup = now;
    if (now - firstLookup < switchDelayMs)
        return;

    bool found = false;
    if (r.massStorageState.get() == massStorageRequested)
    {
        std::uint32_t radioId = 0;
        // A radio id of 2748 is searched for as "abc". If the device object is not a
        // WirelessTxDevice, the id stays 0 and the search is for "0".
        if (auto* tx = dynamic_cast<WirelessTxDevice*>(record.device.get()))
            radioId = tx->radioId.get();
        // Lower-case hexadecimal without leading zeros.
        const auto path =
            FindTransmitterVolume(juce::String::toHexString(static_cast<juce::int64>(radioId)).toStdString());
        r.massStorageVolume.set(juce::String(path));
        found = !path.empty();
    }
    if (found || elapsed >= lookupGiveUpMs)
    {
        if (elapsed >= lookupGiveUpMs)
            r.massStorageState.set(massStorageFailed);
        OnHidDeviceChanged(unit);
        // Back to zero, so the next switch of this record waits its full time again.
        firstLookupTimes[static_cast<std::size_t>(index)] = 0;
        stopTimer(index);
    }
}

void Session::PendingTransmitterTimer()
{
    // All pending transmitters share one start time. At exactly 2000 ms the wait still holds.
    const auto elapsed = sessionClock.nowMs() - startTimes[static_cast<std::size_t>(pendingTimerId)];
    if (elapsed <= settleAfterMs)
        return;

    // Collected first and erased afterwards, because erasing from pendingTransmitters inside its
    // own loop would invalidate the iterators.
    std::vector<UID> settled;
    for (const auto& uid : pendingTransmitters)
    {
        auto* tx = GetPairedTransmitter(uid);
        // A transmitter that can no longer be found counts as settled, so it cannot keep the timer
        // running.
        if (elapsed > settleGiveUpMs || tx == nullptr || tx->presenceReset.get())
            settled.push_back(uid);
    }
    for (const auto& uid : settled)
    {
        pendingTransmitters.erase(std::remove(pendingTransmitters.begin(), pendingTransmitters.end(), uid),
                                  pendingTransmitters.end());
        auto* tx = GetPairedTransmitter(uid);
        if (tx != nullptr)
            tx->stopRequest.set(false);
        // Past the limit the transmitter is detached; one that settled in time has its values
        // pulled into its record.
        if (elapsed >= settleGiveUpMs)
            DetachDevice(uid);
        else if (tx != nullptr)
            PullWirelessTxThru(GetDevice(uid), *tx);
    }

    // The changed list is emptied and the timer stopped only when the last pending transmitter is
    // done.
    if (pendingTransmitters.empty())
    {
        if (!changedTransmittersCopy.empty())
        {
            changedTransmittersListed(std::vector<UID> {});
            changedTransmittersCopy.clear();
            changedTransmitters.set({});
        }
        stopTimer(pendingTimerId);
    }
}

// Works in three steps: list the marker folders, let attached consoles claim theirs, then give
// each unclaimed "Mixara" folder a record of its own. A volume with both folders appears in both
// lists.
void Session::VolumeScan()
{
    std::vector<juce::String> consoles, pads;
    for (const auto& path : storage::listVolumes(VolumeRoots()))
    {
        // The usual name of a Mac's startup disk, which is not searched for console folders.
        if (fileNameOf(path) == "Macintosh HD")
            continue;
        const juce::File volume { juce::String(path) };
        if (volume.getChildFile("Mixara").exists())
            consoles.push_back(volume.getChildFile("Mixara").getFullPathName());
        if (volume.getChildFile("pads").exists())
            pads.push_back(volume.getChildFile("pads").getFullPathName());
    }
    // Everything below runs only when the set of folders has changed since the last scan.
    if (consoles == consoleVolumes && pads == padVolumes)
        return;
    // The full lists are kept before claiming starts, because claimed entries are erased from the
    // local copy. Storing the shortened one would make the next scan look like a change.
    consoleVolumes = consoles;
    padVolumes = pads;

    for (auto& record : pool)
    {
        if (!isConsoleKind(record.info.uid.kind()))
            continue;
        auto* console = dynamic_cast<SyncTreeDevice*>(record.device.get());
        if (console == nullptr)
            continue;
        const auto held = console->volumePath.get();
        const auto listed = [&](const std::vector<juce::String>& folders) {
            return std::find(folders.begin(), folders.end(), held) != folders.end();
        };
        // The volume the console held is no longer mounted under either marker, so the console
        // lets go of it.
        if (held.isNotEmpty() && !listed(consoleVolumes) && !listed(padVolumes))
            console->volumePath.set({});
        const auto info = hidDevices.GetDeviceInfo(console->target.get());
        if (!info)
            continue;
        // The marker's parent is the volume itself: "/Volumes/CARD/Mixara" is checked as
        // "/Volumes/CARD" against the console's serial number.
        const auto claims = [&](const juce::String& marker) {
            const auto folder = juce::File(marker).getParentDirectory().getFullPathName().toStdString();
            return IsMountedVolumeOfDevice(folder, info->serialNumber) && console->syncEnabled.get();
        };
        for (auto it = consoles.begin(); it != consoles.end(); ++it)
            if (claims(*it))
            {
                console->storageKind.set(1);
                console->storagePath.set(*it);
                // The mode first: its change ejects whatever volume the console held.
                console->transferMode.set(TransferModeType(1));
                console->volumePath.set(*it);
                // A claimed folder leaves the list, so no other console takes it and it gets no
                // record below. The erase invalidates the iterator, hence the break straight
                // after.
                consoles.erase(it);
                break;
            }
        for (const auto& marker : pads)
            if (claims(marker))
            {
                // Runs after the search above, so a console matching both kinds of folder ends
                // with storage kind 2 and the pads path.
                console->storageKind.set(2);
                console->storagePath.set(marker);
                // In pad transfer mode the pads folder is what the console offers.
                if (console->transferMode.get() == TransferModeType(padTransferMode))
                    console->volumePath.set(marker);
                break;
            }
    }

    for (auto& record : pool)
    {
        auto& r = record.info;
        if (r.uid.kind() != BaseSessionInfo::ConsoleVolume)
            continue;
        // Missing from the list means either unmounted or claimed by a console just now; both end
        // the record.
        if (std::find(consoles.begin(), consoles.end(), r.consoleLabel.get()) != consoles.end())
            continue;
        const auto uid = r.uid;
        r.connected.set(false);
        r.consoleLabel.set({});
        // Announced while the record still carries its UID; the slot is freed afterwards. The copy
        // in uid does not depend on the record.
        deviceChanged(uid);
        r.uid = UID();
    }

    for (const auto& marker : consoles)
    {
        const bool held = std::any_of(pool.begin(), pool.end(), [&](const Device& d) {
            return d.info.uid.kind() == BaseSessionInfo::ConsoleVolume && d.info.consoleLabel.get() == marker;
        });
        // Already has a record from an earlier scan, which is kept as it is.
        if (held)
            continue;
        auto free = std::find_if(pool.begin(), pool.end(), [](const Device& d) { return d.info.uid.isNone(); });
        if (free == pool.end())
            break;
        auto& r = free->info;
        // The slot's pool index serves as the unit, which keeps the UIDs of several mounted
        // volumes apart.
        r.uid = UID(BaseSessionInfo::ConsoleVolume, PoolIndex(*free));
        r.connected.set(true);
        r.consoleLabel.set(marker);
        deviceChanged(r.uid);
    }
}
