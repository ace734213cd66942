/*
 * Keeps the transmitters' storage state in step with device changes and disk formats. A change to
 * a record, or the single pass of the start-up timer, leads to OnDeviceRecordChanged, which
 * publishes the idle transmitters and requests a volume where one is awaited. During a format,
 * formattingDevice carries the unit number from OnFormatStarted, which clears the record's
 * targets, to OnFormatFinished, which requests the storage again.
 */
#include "session/OrvaneSession.h"

#include "devices/wireless/Airlet2DiskJobs.h"
#include "engine/CommsInputDevice.h"
#include "engine/CommsTargeteable.h"

#include <algorithm>
#include <utility>

namespace {

using UID = BaseSessionInfo::UID;

bool isSecondGenerationTransmitter(std::uint32_t kind)
{
    return kind == BaseSessionInfo::VesperTx || kind == BaseSessionInfo::Airlet3Tx;
}

// The transmitters that wait for their volume after a device change.
bool waitsForItsVolume(std::uint32_t kind)
{
    using T = BaseSessionInfo;
    return kind == T::Airlet2Tx || kind == T::VesperTx || kind == T::Airlet3Tx || kind == T::Sedge || kind == T::PipitTx
           || kind == T::ShrikeTx;
}

} // namespace

OrvaneSession::OrvaneSession(HidDevices& hid, FirmwareUpdater& updater, FirmwareTables& tables,
                             Property_Base<bool>& sleepFlag, Airlet2DiskFormatter& f, SessionEnvironment environment)
    : Session(hid, updater, tables, sleepFlag, environment),
      formatter(f),
      firstRun(clock(), [this] {
          // Stopped first, so the pass over the connected devices runs once and not at every
          // interval.
          firstRun.stop();
          for (const auto uid : collectConnectedDeviceUids(devices()))
              OnDeviceRecordChanged(uid);
      })
{
    links.emplace_back(formatter.started.connect([this](Airlet2DiskFormatter::State s) { OnFormatStarted(s); }));
    links.emplace_back(formatter.finished.connect([this](Airlet2DiskFormatter::State s) { OnFormatFinished(s); }));
    links.emplace_back(deviceChanged.connect(&OrvaneSession::OnDeviceRecordChanged, this));
    firstRun.start(firstRunDelayMs);
}

OrvaneSession::~OrvaneSession()
{
    // The timer and the links call into this object, so both end before its members are destroyed.
    firstRun.stop();
    links.clear();
}

void OrvaneSession::OnFormatStarted(int)
{
    const int id = formatter.target.get();
    AddBusy(id);
    // OnFormatFinished works from this copy and does not read the formatter's target again.
    formattingDevice = id;

    for (const auto uid : collectConnectedDeviceUids(devices()))
        if (uid.unit() == id)
        {
            if (auto* record = FindDevice(uid))
                record->info.massStorageVolume.set(juce::String());
            break;
        }

    for (auto& record : devices())
    {
        // Records not in use are skipped, and the first one with this unit number ends the search.
        if (record.info.uid.isNone() || record.info.uid.unit() != id)
            continue;
        if (record.audioInput != nullptr)
            record.audioInput->target.set(-1);
        if (record.info.uid.kind() == BaseSessionInfo::KarstMini && record.audioInput2 != nullptr)
            record.audioInput2->target.set(-1);
        if (record.device != nullptr)
            record.device->target.set(-1);
        break;
    }
}

void OrvaneSession::OnFormatFinished(int)
{
    const int id = formattingDevice;
    // -1 means that no start was noted, so a finish on its own changes no record.
    if (id != -1)
    {
        OnHidDeviceChanged(id);
        for (const auto uid : collectConnectedDeviceUids(devices()))
            if (uid.unit() == id)
            {
                if (auto* record = FindDevice(uid))
                    record->info.massStorageState.setAlways(massStorageRequested);
                break;
            }
    }
    formattingDevice = -1;
}

void OrvaneSession::OnDeviceRecordChanged(UID uid)
{
    ++deviceChangesSeen;
    const auto connected = collectConnectedDeviceUids(devices());

    std::vector<UID> idle;
    for (const auto u : connected)
    {
        if (!isSecondGenerationTransmitter(u.kind()))
            continue;
        const auto& info = FindDevice(u)->info;
        if (!info.chargeCaseSwitch4.get() && info.massStorageState.get() == massStorageOff)
            idle.push_back(u);
    }
    if (idle != idleTransmitters.get())
        idleTransmitters.set(idle);

    const auto kind = uid.kind();
    if (!waitsForItsVolume(kind) || std::find(connected.begin(), connected.end(), uid) == connected.end())
        return;
    // A handler of idleTransmitters may have released the record meanwhile.
    if (auto* record = FindDevice(uid))
    {
        auto& info = record->info;
        // A VesperTx asks for its volume only while chargeCaseSwitch4 is on, a PipitTx whatever
        // the switch says. A failed state is kept for both, so a device change does not repeat the
        // request.
        if ((!isSecondGenerationTransmitter(kind) || info.chargeCaseSwitch4.get())
            && info.massStorageState.get() != massStorageFailed)
            info.massStorageState.set(massStorageRequested);
    }
}
