// Finding records and the video console's parts by UID; every lookup
// answers, with a process-wide default where no record matches.
#include "session/Session.h"

#include "common/ThreadChecks.h"
#include "devices/wireless/WirelessRxDevice.h"
#include "engine/CommsInputDevice.h"
#include "lumara/Lumara.h"
#include "sync/devices/SyncTreeDevice.h"

#include <algorithm>

namespace {

// Shared by every session of the process. A write through it (say a rename
// of a device that has just gone) must not show up at the next miss, so each
// miss puts the defaults back, without a signal; slots connected to it stay.
// The video console's model is put back only when it was written: building
// a fresh one per miss would cost more than the rest of the record.
struct MissRecord
{
    SessionInfo record;
    lumara_model::DefaultsWatch lumaraWatch { record.lumara };
};

SessionInfo& defaultRecord()
{
    static MissRecord miss;
    static_cast<SessionInfoValues&>(miss.record) = SessionInfoValues();
    miss.lumaraWatch.defaults();
    return miss.record;
}

class DummyOsc final : public Osc::Connection
{
public:
    bool Send(const juce::OSCMessage&) override { return false; }
    bool Send(const juce::OSCBundle&) override { return false; }
};

} // namespace

Session::Device* Session::FindDevice(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& record : pool)
        if (record.info.uid == uid)
            return &record;
    return nullptr;
}

Session::Device* Session::FindDeviceByUnit(int unit)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    for (auto& record : pool)
        if (record.info.uid.unit() == unit)
            return &record;
    return nullptr;
}

SessionInfo& Session::GetDevice(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* record = FindDevice(uid))
        return record->info;
    return defaultRecord();
}

LumaraInfo& GetLumaraInfo(Session& session, BaseSessionInfo::UID uid)
{
    auto& records = session.devices();
    return GetLumaraInfo(records.begin(), records.end(), uid);
}

WirelessTxThruDevice* Session::GetPairedTransmitter(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const auto kind = uid.kind();
    if (!isPairedTransmitterKind(kind))
        return nullptr;
    for (auto& record : pool)
    {
        if (record.info.uid.unit() != uid.unit() || !isReceiverKind(record.info.uid.kind()))
            continue;
        auto* receiver = dynamic_cast<WirelessRxDevice*>(record.device.get());
        if (receiver == nullptr)
            return nullptr;
        return receiver->throughTransmitters[kind == BaseSessionInfo::PairedTx1 ? 0 : 1].get();
    }
    return nullptr;
}

bool Session::IsDeviceCommsActive(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* record = FindDevice(uid);
    if (record == nullptr)
        return false;
    const auto linked = [](const CommsInputDevice& input) { return input.target.get() != -1 && input.IsResolved(); };
    bool active = linked(*record->audioInput);
    const auto kind = uid.kind();
    if (kind == BaseSessionInfo::KarstMini)
        return active && linked(*record->audioInput2);
    if (isConsoleKind(kind))
        if (auto* console = dynamic_cast<SyncTreeDevice*>(record->device.get()))
            active = active && console->commsActive.get();
    return active;
}

LumaraLayouts& Session::GetLumaraLayouts(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* record = FindDevice(uid))
        if (auto* lumara = dynamic_cast<Lumara*>(record->device.get()))
            return *lumara;
    static LumaraLayouts empty;
    return empty;
}

LumaraMetersClient& Session::GetLumaraMetersClient(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* record = FindDevice(uid))
        if (auto* lumara = dynamic_cast<Lumara*>(record->device.get()))
            return *lumara;
    static LumaraMetersClient meters;
    return meters;
}

LumaraSFTPClient& Session::GetLumaraSFTPClient(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (!uid.isNone())
        if (auto* record = FindDevice(uid))
            if (auto* lumara = dynamic_cast<Lumara*>(record->device.get()))
                return *lumara;
    static LumaraSFTPClient client;
    return client;
}

Osc::Connection& Session::GetLumaraOSC(UID uid)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    if (auto* record = FindDevice(uid))
        if (auto* lumara = dynamic_cast<Lumara*>(record->device.get()))
            return lumara->LumaraOscRemoteControl::connection;
    static DummyOsc silent;
    return silent;
}

std::vector<BaseSessionInfo::UID> collectConnectedDeviceUids(const std::vector<Session::Device>& devices)
{
    std::vector<BaseSessionInfo::UID> uids;
    for (const auto& record : devices)
        if (record.info.connected.get())
            uids.push_back(record.info.uid);
    std::stable_sort(uids.begin(), uids.end(), [](const BaseSessionInfo::UID& a, const BaseSessionInfo::UID& b) {
        const auto ka = static_cast<std::int32_t>(a.kind());
        const auto kb = static_cast<std::int32_t>(b.kind());
        if (ka != kb)
            return ka < kb;
        return a.unit() < b.unit();
    });
    return uids;
}
