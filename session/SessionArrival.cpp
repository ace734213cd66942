// HID devices entering and leaving the table, the refresh of one device
// after a job, a hold or a mass-storage change, and units answering again.
#include "session/Session.h"

#include "session/ArrivalReads.h"
#include "session/PostUpdateRules.h"

#include "common/ThreadChecks.h"
#include "devices/common/DeviceQueries.h"
#include "devices/common/HidRequest.h"
#include "devices/usb/UsbMicrophones.h"
#include "engine/CommsInputDevice.h"
#include "engine/HidDevices.h"
#include "engine/KnownUsbDevices.h"
#include "update/firmware/FirmwareDataOTA.h"
#include "update/manifest/FirmwareTables.h"
#include "update/updaters/FirmwareUpdater.h"

#include <algorithm>

namespace {

VersionTriple versionOf(const HidDeviceInfo& info)
{
    return { info.versionMajor, info.versionMinor, info.versionPatch };
}

// Below this a unit of the Pipit family is never held back nor offered an update.
constexpr VersionTriple firstCheckedPipitFirmware { 0, 3, 0 };

bool isUncheckedPipit(const HidDeviceInfo& info)
{
    return isPipitFamily(info.productId) && versionOf(info) < firstCheckedPipitFirmware;
}

// How long a silent unit may go without a request before it is asked again.
constexpr std::int64_t silentProbeSpacingMs = 2000;

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

FirmwareCheck checkFirmwareWithoutAsking(int id, const HidDevices& devices, const FirmwareTables& tables)
{
    const auto info = devices.GetDeviceInfo(id);
    if (!info)
        return FirmwareCheck::notRequired;
    if (tables.recognisedProducts.IsBootloaderProductId(info->vendorId, info->productId))
        return FirmwareCheck::required;
    if (isUncheckedPipit(*info))
        return FirmwareCheck::notRequired;
    if (const auto row = tables.requiredFirmwareVersionFor(info->productId); row && versionOf(*info) < row->version)
        return FirmwareCheck::required;

    switch (firmwareFirstOf(info->productId))
    {
        case FirmwareFirst::alwaysRefused: return FirmwareCheck::required;
        case FirmwareFirst::notAsked: return FirmwareCheck::notRequired;
        default: return FirmwareCheck::mustAsk;
    }
}

bool askWhetherFirmwareComesFirst(int id, HidDevices& devices)
{
    const auto info = devices.GetDeviceInfo(id);
    if (!info)
        return false;
    // A query that times out or fails counts as no update required.
    HidDeviceHandle handle(devices, id);
    if (firmwareFirstOf(info->productId) == FirmwareFirst::askUpdateFlagFirst)
    {
        bool required = false;
        if (QueryFirmwareUpdateFlag(id, required, devices) && required)
            return true;
    }
    bool otaRunning = false;
    if (QueryOtaRunning(id, otaRunning, devices) && otaRunning)
        return true;
    CheckBatteryProfile(id, devices);
    return false;
}

bool isFirmwareUpdateRequired(int id, HidDevices& devices, const FirmwareTables& tables)
{
    const auto check = checkFirmwareWithoutAsking(id, devices, tables);
    return check == FirmwareCheck::required
           || (check == FirmwareCheck::mustAsk && askWhetherFirmwareComesFirst(id, devices));
}

bool isRequiredUpdateAvailable(int id, HidDevices& devices, const FirmwareTables& tables,
                               VersionTriple manifestVersion)
{
    const auto info = devices.GetDeviceInfo(id);
    if (!info)
        return false;
    if (isUncheckedPipit(*info))
        return false;
    return versionOf(*info) < manifestVersion
           && tables.requiredFirmwareVersionFor(info->productId).has_value();
}

void Session::AddHidDevice(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (IsHeld() || firmwareBusy.get())
        return;
    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info)
        return;

    Device* existing = FindDeviceByUnit(id);
    const UID uid(deviceKindForProductId(info->productId), id);

    if (contains(busyDeviceIds, id))
    {
        // A transmitter waiting for its disk gets the switch request again.
        if (isUsbTransmitterKind(uid.kind()) && existing != nullptr
            && existing->info.massStorageState.get() == massStorageRequested
            && existing->info.massStorageVolume.get().isEmpty() && !existing->info.chargeCaseSwitch4.get())
            SendWirelessQCommand(id, hidDevices);
        return;
    }
    if (contains(removeDeviceIds.get(), id))
        return;

    const auto check = checkFirmwareWithoutAsking(id, hidDevices, firmwareTables);
    if (check != FirmwareCheck::mustAsk)
    {
        FinishArrival(id, check == FirmwareCheck::required);
        return;
    }
    // The unit's answers, which may take its time-outs, come back as one post
    // while the window and the other units go on.
    if (arrivalReads->pending(id))
        return;
    arrivalReads->start(
        id, [&devices = hidDevices, id] { return askWhetherFirmwareComesFirst(id, devices); },
        [this, id](bool required) { FinishArrival(id, required); });
}

void Session::QueueArrival(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    queuedArrivals.push_back(id);
    if (queuedArrivals.size() == 1)
        poster.post([this] { TakeNextArrival(); });
}

void Session::TakeNextArrival()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (queuedArrivals.empty())
        return;
    const int id = queuedArrivals.front();
    AddHidDevice(id);
    queuedArrivals.pop_front();
    if (!queuedArrivals.empty())
        poster.post([this] { TakeNextArrival(); });
}

void Session::FinishArrival(int id, bool updateRequired)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // What held the arrival back meanwhile takes it up again when it ends.
    if (IsHeld() || firmwareBusy.get() || contains(busyDeviceIds, id) || contains(removeDeviceIds.get(), id))
        return;
    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info)
        return;
    Device* existing = FindDeviceByUnit(id);
    const UID uid(deviceKindForProductId(info->productId), id);

    if (updateRequired)
    {
        if (!contains(updateRequiredIds, id))
            updateRequiredIds.push_back(id);
        firmwareUpdateRequired(uid);
        return;
    }
    std::erase(updateRequiredIds, id);

    if (const auto again = hidDevices.GetDeviceInfo(id))
        if (isRequiredUpdateAvailable(id, hidDevices, firmwareTables,
                                      firmwareUpdater.firmwareData.GetLatestFirmwareVersion(again)))
            firmwareUpdateAvailable(uid);

    if (existing == nullptr)
        CreateDeviceObject(uid);
}

void Session::RemoveHidDevice(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    std::erase(updateRequiredIds, id);
    // Answers about a unit that has gone (or is done with) decide nothing.
    if (!hidDevices.Contains(id))
    {
        arrivalReads->forget(id);
        spellsOfRereads.erase(id);
    }
    // A device that disappears during an update or a disk job keeps its record.
    if (contains(busyDeviceIds, id))
        return;
    for (auto& record : pool)
    {
        const auto uid = record.info.uid;
        const auto kind = uid.kind();
        // Units of these kinds are no HID ids: receivers release their
        // transmitters, the volume scan its volumes, discovery its consoles.
        if (isPairedTransmitterKind(kind) || kind == BaseSessionInfo::ConsoleVolume || kind == BaseSessionInfo::Lumara)
            continue;
        if (uid.unit() == id)
            DetachDevice(uid);
        if (isConsoleKind(kind))
            for (const int present : collectDeviceIds(hidDevices))
                AddHidDevice(present);
    }
}

bool Session::MustBeUpdatedFirst(int id) const
{
    return contains(updateRequiredIds, id);
}

void Session::OnHidDeviceChanged(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    busyDeviceIds.erase(std::remove(busyDeviceIds.begin(), busyDeviceIds.end(), id), busyDeviceIds.end());

    const auto info = hidDevices.GetDeviceInfo(id);
    if (!info)
    {
        RemoveHidDevice(id);
        return;
    }
    if (isFirmwareUpdateRequired(id, hidDevices, firmwareTables))
    {
        RemoveHidDevice(id);
        AddHidDevice(id);
        return;
    }

    Device* record = FindDeviceByUnit(id);
    if (record == nullptr)
    {
        AddHidDevice(id);
        return;
    }

    // While the system sleeps the device stays quiet; waking targets it.
    const int target = sleeping.get() ? -1 : id;
    record->audioInput->target.set(target);
    if (record->info.uid.kind() == BaseSessionInfo::KarstMini)
        record->audioInput2->target.set(target);
    if (record->device)
    {
        if (auto* orca = dynamic_cast<OrcaSeries*>(record->device.get()))
            applyOrcaPostUpdate(postUpdateDeviceIds, *orca, id);
        record->device->target.set(target);
    }
    record->info.firmwareVersion = { info->versionMajor, info->versionMinor, info->versionPatch };
    deviceChanged(record->info.uid);
}

void Session::OnHidDeviceAnswering(int id)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A job or a hold has the unit; its end targets it again anyway.
    if (IsHeld() || contains(busyDeviceIds, id))
        return;
    const auto link = hidDevices.unitLink(id);
    if (!link)
        return;
    // Its own re-read met a command the unit does not take: reading it again would only meet it again.
    if (const auto reread = spellsOfRereads.find(id);
        reread != spellsOfRereads.end() && reread->second == link->spell())
        return;
    for (auto& record : pool)
    {
        if (record.info.uid.unit() != id || isPairedTransmitterKind(record.info.uid.kind()) || !record.device)
            continue;
        // Taken on as on a new target: read again, so the record shows what
        // the unit holds, not what was set while it did not answer.
        const auto before = link->spell();
        record.device->target.set(-1);
        record.device->target.set(sleeping.get() ? -1 : id);
        if (link->spell() != before)
            spellsOfRereads[id] = link->spell();
        deviceChanged(record.info.uid);
        return;
    }
}

std::size_t Session::PendingArrivalReads() const
{
    return arrivalReads->pendingCount();
}

void Session::ProbeSilentUnits()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (IsHeld())
        return;
    const std::int64_t now = hidDevices.clock().nowMs();
    for (auto& record : pool)
    {
        const int id = record.info.uid.unit();
        if (!record.device || isPairedTransmitterKind(record.info.uid.kind()) || contains(busyDeviceIds, id))
            continue;
        const auto link = hidDevices.unitLink(id);
        if (!link || !link->unanswering() || now - link->lastRequestMs() < silentProbeSpacingMs)
            continue;
        record.device->target.set(-1);
        record.device->target.set(id);
    }
}
