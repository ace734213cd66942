// Video consoles found on the network: version gate, record, device object
// and the chain between the two models.
#include "session/Session.h"

#include "common/ThreadChecks.h"
#include "lumara/Lumara.h"
#include "lumara/link/LumaraDevices.h"
#include "update/manifest/FirmwareTables.h"

#include <algorithm>

namespace {

// The discovery index becomes the unit of the UID, so index 2 gives the Lumara UID with unit 2,
// and the callbacks below find the same record again from the index alone.
BaseSessionInfo::UID lumaraUid(int index)
{
    return BaseSessionInfo::UID(BaseSessionInfo::Lumara, index);
}

// Serves both a first find and a refresh. It leaves uid, connected and name alone, so a repeated
// find does not disturb the record's identity.
void fill(SessionInfo& r, const LumaraDevices::Record& found)
{
    r.lumaraAddress.set(found.address);
    r.lumaraTransport.set(LumaraTransportType(found.transport));
    r.lumaraSoftwareVersion.set(found.softwareVersion);
    r.serialNumber = found.serialNumber;
    r.lumaraModel.set(LumaraBoardConfig::Model(found.model));
}

// Both directions are wired here: state and notices flow from the device to the record, connect
// and disconnect requests from the record to the device. The lambdas hold plain references to
// both, so UnchainLumara has to run before either of them goes.
void ChainLumara(SessionInfo& r, Lumara& device)
{
    LumaraInfo& model = device; // the device-side model is the device object's remote control
    chain(model, r.lumara);
    auto& links = r.lumaraLinks;
    chain(model.deviceSettings.name, r.name, &links);
    // The present value is copied by hand, because the connection on the next line only reports
    // later changes.
    r.lumaraOnline.set(device.online.get());
    links.emplace_back(device.online.changed.connect(&Property_Base<bool>::setAlways, &r.lumaraOnline));
    links.emplace_back(r.lumaraConnectRequest.connect([&device] { device.connectRequest(); }));
    links.emplace_back(r.lumaraDisconnectRequest.connect([&device] { device.disconnectRequest(); }));
    links.emplace_back(device.connectedNotice.connect([&r] { r.lumaraConnected(); }));
    links.emplace_back(device.disconnectedNotice.connect([&r](juce::String why) { r.lumaraDisconnected(why); }));
}

// Only what ChainLumara made goes: the record and its model outlive the
// device object, and so do the slots pages connected to them.
void UnchainLumara(SessionInfo& r, Lumara& device)
{
    LumaraInfo& model = device;
    unchain(model, r.lumara);
    r.lumaraLinks.clear();
}

} // namespace

void Session::OnLumaraFound(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // Judged once the manifests that set the versions have come.
    if (awaitedTables > 0)
    {
        // A repeated find while waiting is kept once: finds of 2, 2 and 5 leave 2 and 5.
        if (std::find(heldLumaraIndices.begin(), heldLumaraIndices.end(), index) == heldLumaraIndices.end())
            heldLumaraIndices.push_back(index);
        return;
    }
    const auto uid = lumaraUid(index);
    // Found again (the discovery repeats itself): the one record is refreshed.
    if (auto* existing = FindDevice(uid))
    {
        if (const auto found = lumaraDevices->GetDevice(index))
            fill(existing->info, *found);
        return;
    }

    // The empty UID marks a free slot. With no slot free the console gets no record.
    auto* record = FindDevice(UID());
    if (record == nullptr)
        return;
    const auto found = lumaraDevices->GetDevice(index);
    if (!found)
        return;

    // Simulators skip the version gate. For the rest, model 0 is checked against group 0 and every
    // other model against group 1. A console turned away here has taken no slot yet, so there is
    // nothing to undo.
    if (!found->simulator)
    {
        const int group = found->model != 0 ? 1 : 0;
        if (firmwareTables.isLumaraFirmwareTooOld(found->softwareVersion, group))
        {
            firmwareUpdateRequired(uid);
            return;
        }
        if (!firmwareTables.isLumaraFirmwareSupported(found->softwareVersion, group))
        {
            deviceChanged(uid);
            return;
        }
    }

    auto& r = record->info;
    r.uid = uid;
    r.connected.set(true);
    fill(r, *found);

    auto device = std::make_unique<Lumara>(hidDevices, *lumaraDevices, clock());
    device->target.set(index);
    ChainLumara(r, *device);
    // Moving the pointer does not move the object, so the references ChainLumara captured stay
    // valid.
    record->device = std::move(device);
    deviceChanged(uid);
}

void Session::OnLumaraLost(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // A console lost while the tables are still awaited must not stay on the held list.
    std::erase(heldLumaraIndices, index);
    const auto uid = lumaraUid(index);
    if (auto* record = FindDevice(uid))
    {
        // Unchaining comes before the reset, since the links refer to the device object.
        if (auto* device = dynamic_cast<Lumara*>(record->device.get()))
            UnchainLumara(record->info, *device);
        record->device.reset();
        record->info.connected.set(false);
        // Clearing the UID frees the slot for the next find, so it comes after the rest of the
        // teardown.
        record->info.uid = UID();
    }
    // Sent even when no record matched, as with a console the version gate refused.
    deviceChanged(uid);
}

void Session::OnLumaraInfoChanged(int index)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    auto* record = FindDevice(lumaraUid(index));
    if (record == nullptr)
        return;
    if (const auto found = lumaraDevices->GetDevice(index))
        record->info.name.set(found->name);
}

void Session::UnchainVideoConsole(Device& record)
{
    // A record holding another kind of device, or none, fails the cast and is left alone.
    if (auto* device = dynamic_cast<Lumara*>(record.device.get()))
        UnchainLumara(record.info, *device);
}
