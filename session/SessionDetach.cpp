// Ending a device's attachment: its links first, while the device object is
// still alive, then the object, then the record goes back to the pool.
#include "session/Session.h"

#include "session/DeviceChains.h"

#include "common/ThreadChecks.h"
#include "engine/CommsInputDevice.h"

void Session::DetachDevice(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    Device* found = FindDevice(uid);
    if (found == nullptr)
        return;
    auto& record = *found;
    auto& r = record.info;
    const auto kind = uid.kind();

    UnchainRecord(record);

    record.device.reset();
    r.connected.set(false);

    if (isWirelessKind(kind))
    {
        r.massStorageState.set(massStorageOff);
        r.massStorageVolume.set({});
        r.massStorageFlag = false;
        r.transmitterSwitch.set(false);
    }

    chains::unlink(chains::audioInputLinks, *record.audioInput, r.audioInputGain[0]);
    record.audioInput->target.set(-1);
    if (kind == BaseSessionInfo::KarstMini)
    {
        chains::unlink(chains::audioInputLinks, *record.audioInput2, r.audioInputGain[1]);
        record.audioInput2->target.set(-1);
    }

    r.uid = UID();

    // The record's disk timer must not act on whatever uses the record next.
    const int index = PoolIndex(record);
    stopTimer(index);
    startTimes[static_cast<std::size_t>(index)] = 0;
    firstLookupTimes[static_cast<std::size_t>(index)] = 0;

    if (announceSuppressed)
        return;
    deviceChanged(uid);
}
