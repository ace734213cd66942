// Leaving the devices alone while the computer sleeps and while a job runs
// on a device. The two holds are kept apart: the jobs' hold is `suspended`,
// sleep is `sleeping`, and waking never touches a device a job works on.
#include "session/Session.h"

#include "common/ThreadChecks.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"

#include <algorithm>
#include <utility>

namespace {

struct Floor
{
    std::uint16_t productId;
    std::uint32_t version; // major * 65536 + minor * 256 + patch
};

constexpr Floor floors[] = {
    { 51, 0x010006 }, { 58, 0x010006 }, { 62, 0x010007 }, { 74, 0x010109 }, { 76, 0x010104 }, { 84, 0x010104 },
};

} // namespace

void Session::SetRecordTargets(Device& record, int target)
{
    if (record.device)
        record.device->target.set(target);
    record.audioInput->target.set(target);
    if (record.info.uid.kind() == BaseSessionInfo::KarstMini)
        record.audioInput2->target.set(target);
}

void Session::OnSuspendedChanged(bool sleepNow)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // After every handler of the flag has returned, as a message of its own;
    // a session that is gone by then is not touched.
    poster.post([this, sleepNow] { ApplySleep(sleepNow); });
}

void Session::ApplySleep(bool sleepNow)
{
    for (auto& record : pool)
    {
        if (!record.info.connected.get())
            continue;
        const int unit = record.info.uid.unit();
        if (!sleepNow && std::find(busyDeviceIds.begin(), busyDeviceIds.end(), unit) != busyDeviceIds.end())
            continue; // its job talks to it alone
        SetRecordTargets(record, sleepNow ? -1 : unit);
    }
    const bool wasSleeping = sleeping.get();
    sleeping.set(sleepNow);
    if (wasSleeping && !sleepNow && !suspended.get())
    {
        const bool refresh = pendingBusyRefresh;
        pendingBusyRefresh = false;
        CatchUp(refresh);
    }
}

void Session::OnSuspendedStateChanged(bool value)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (value)
        return;
    if (sleeping.get())
    {
        // The job ended during sleep; its catch-up waits for the wake.
        pendingBusyRefresh = true;
        return;
    }
    CatchUp(true);
}

void Session::FirmwareTablesTaken()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (awaitedTables == 0 || --awaitedTables > 0 || IsHeld())
        return;
    CatchUp(false);
    const auto found = std::exchange(heldLumaraIndices, {});
    for (const int index : found)
        OnLumaraFound(index);
}

void Session::CatchUp(bool refreshBusy)
{
    for (const int id : collectDeviceIds(hidDevices))
        if (FindDeviceByUnit(id) == nullptr)
            AddHidDevice(id);
    if (!refreshBusy)
        return;
    const auto busy = busyDeviceIds;
    for (const int id : busy)
        OnHidDeviceChanged(id);
}

void Session::OnUpdateStarted(FirmwareUpdater::State)
{
    if (suspended.get())
        return;
    const int id = firmwareUpdater.targetId.get();
    AddBusy(id);
    updatingDeviceId = id;

    if (const auto info = hidDevices.GetDeviceInfo(id))
    {
        const auto version = FirmwareVersion { info->versionMajor, info->versionMinor, info->versionPatch }.number();
        for (const auto& floor : floors)
            if (floor.productId == info->productId && version < floor.version
                && std::find(postUpdateDeviceIds.begin(), postUpdateDeviceIds.end(), id) == postUpdateDeviceIds.end())
                postUpdateDeviceIds.push_back(id);
    }

    if (auto* record = FindDeviceByUnit(id))
        SetRecordTargets(*record, -1);
}

void Session::OnUpdateFinished(FirmwareUpdater::State)
{
    if (suspended.get())
        return;
    if (updatingDeviceId == -1)
        return;
    OnHidDeviceChanged(updatingDeviceId);
    updatingDeviceId = -1;
}

void Session::OnRemoveDeviceIdsChanged(std::vector<int> ids)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (const int id : ids)
        RemoveHidDevice(id);
}
