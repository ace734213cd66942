/*
 * Turns a target id and the enabled switch into a running HID link, and the client's reports into
 * commsActive. A target change finds or makes the link; while sync is enabled, the link is started
 * and the client runs comms on it by list position. commsActive is set once the full tree has
 * arrived, and the console classes switch their bridges on that signal. The nested listener
 * carries tree values to the session properties.
 */
#include "sync/devices/SyncTreeDevice.h"

#include "engine/HidDevices.h"
#include "engine/UsbMassStorage.h"
#include "platform/storage/VolumeEjector.h"
#include "sync/bridges/ChannelBridges.h"
#include "sync/bridges/GuiBridge.h"
#include "sync/tree/HidSyncMultiClientConnection.h"
#include "sync/bridges/SourceBridges.h"
#include "sync/tree/Vocabulary.h"

struct SyncTreeDevice::Bridges
{
    // The CHANNEL node of the second USB port's processing.
    static constexpr int usb2Channel = 9;

    std::vector<std::unique_ptr<SourceSyncTreeBridge>> sources;
    std::vector<std::unique_ptr<ChannelSyncTreeBridge>> channels;
    std::unique_ptr<Usb2HostedSyncTreeBridge> usb2;
    std::unique_ptr<ChannelSyncTreeBridge> channel9;
    std::unique_ptr<GuiSyncTreeBridge> gui;
};

SyncTreeDevice::SyncTreeDevice(SyncMultiClient& c, HidDevices& devices, SyncTreeDeviceEnvironment env)
    : CommsTargeteable(devices),
      client(c),
      transferModeSync(c, { SyncIds::SYSTEM }, SyncIds::transferModeType, TransferModeType {}),
      output(c),
      miscSystem(c),
      usbHostSync(c, { SyncIds::SYSTEM }, SyncIds::usbHostOnUsb2, 0),
      environment(env),
      syncListener(*this)
{
    links.emplace_back(target.changed.connect(&SyncTreeDevice::OnTargetChanged, this));
    links.emplace_back(syncEnabled.changed.connect(&SyncTreeDevice::OnSyncEnabledChanged, this));
    links.emplace_back(transferMode.changing.connect(&SyncTreeDevice::OnTransferModeChanging, this));
    links.emplace_back(outputMultiMode.changed.connect(&SyncTreeDevice::OnOutputMultiModeChanged, this));
    client.addListener(this);
}

SyncTreeDevice::~SyncTreeDevice()
{
    // A console class has already dropped its bridges, because its model is destroyed before this
    // body runs, so this call then returns at once. The property links go next, so no later
    // property change calls into a half-destroyed object.
    DropBridges();
    links.clear();
    client.removeListener(this);
    syncListener.Detach();
    client.removeChangeListener(this);
    if (deviceHandle != nullptr)
    {
        SetCommsActive(false);
        deviceHandle.reset();
    }
    // The connection stays with the client, for a later device of the same id.
}

// Both record spans end with the hosted port's record, so neither may be empty, and consoleSources
// needs one entry per remaining source. With 8 source records the loop builds inputs 0 to 6, while
// record 7 goes to the second USB port's bridge.
void SyncTreeDevice::BuildBridges(const BridgedModel& model)
{
    DropBridges();
    bridges = std::make_unique<Bridges>();
    auto& b = *bridges;
    b.usb2 = std::make_unique<Usb2HostedSyncTreeBridge>(client, model.sources.back());
    b.channel9 = std::make_unique<ChannelSyncTreeBridge>(client, model.processing.back(), Bridges::usb2Channel);
    b.gui = std::make_unique<GuiSyncTreeBridge>(client, model.gui);
    for (size_t i = 0; i + 1 < model.sources.size(); ++i)
        b.sources.push_back(std::make_unique<SourceSyncTreeBridge>(client, model.sources[i], model.consoleSources[i],
                                                                   model.streamingLayout));
    for (size_t k = 0; k + 1 < model.processing.size(); ++k)
        b.channels.push_back(std::make_unique<ChannelSyncTreeBridge>(client, model.processing[k], static_cast<int>(k)));
}

void SyncTreeDevice::SwitchBridges(bool on)
{
    if (bridges == nullptr)
        return;
    for (auto& s : bridges->sources)
        s->enabled.set(on);
    for (auto& c : bridges->channels)
        c->enabled.set(on);
    bridges->usb2->enabled.set(on);
    bridges->channel9->enabled.set(on);
    bridges->gui->enabled.set(on);
}

// Each bridge is reset by hand because destroying the struct alone would take its members in
// reverse, the GUI first. A second call finds a null pointer and does nothing.
void SyncTreeDevice::DropBridges()
{
    if (bridges == nullptr)
        return;
    for (auto& s : bridges->sources)
        s.reset();
    for (auto& c : bridges->channels)
        c.reset();
    bridges->usb2.reset();
    bridges->channel9.reset();
    bridges->gui.reset();
    bridges.reset();
}

namespace {
// Gives null both for an empty pointer and for a connection of another kind, so callers test the
// result.
HidSyncMultiClientConnection* hidLink(const std::shared_ptr<SyncMultiClient::Connection>& c)
{
    return dynamic_cast<HidSyncMultiClientConnection*>(c.get());
}
} // namespace

bool SyncTreeDevice::IsCurrentLink() const
{
    const auto& all = client.getConnections();
    return connection != nullptr && client.isActive() && client.getCurrent() < all.size() && all[client.getCurrent()] == connection;
}

void SyncTreeDevice::OnTargetChanged(int id)
{
    const auto info = hidDevices.GetDeviceInfo(id);
    deviceHandle.reset();
    volumePath.set(juce::String());

    if (!info)
    {
        // An id with no device leaves the previous link in connection, and that link is what gets
        // stopped here.
        SetCommsActive(false);
        return;
    }

    deviceHandle = std::make_unique<HidDeviceHandle>(hidDevices, id);
    // Comms running over this device's link stop first (its disconnect stops
    // the client's comms); they never stay reported as active.
    if (IsCurrentLink() && hidLink(connection) != nullptr)
    {
        hidLink(connection)->Stop();
        commsActive.set(false);
    }

    // Targets 3, 5 and 3 again leave two links in the client, as the third change finds the first
    // link by its device id.
    std::shared_ptr<SyncMultiClient::Connection> found;
    for (const auto& c : client.getConnections())
        if (auto* link = hidLink(c); link != nullptr && link->getDeviceId() == id)
        {
            found = c;
            break;
        }
    if (found != nullptr)
        connection = found;
    else
    {
        connection = std::make_shared<HidSyncMultiClientConnection>(
            hidDevices, id, environment.clock != nullptr ? *environment.clock : systemClock());
        client.addConnection(connection);
    }

    // A console the session keeps enabled is synchronised again right away:
    // its link starts and the full tree is asked for, instead of the pages
    // staying stale until sync is switched off and on.
    if (syncEnabled.get())
        StartCommsOnThisLink();
}

void SyncTreeDevice::StartCommsOnThisLink()
{
    SetCommsActive(true);
    const auto& all = client.getConnections();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == connection)
            client.startComms(i);
}

// Switching on only starts the link; commsActive waits for the full tree. Without a HID link, on
// does nothing, while off still clears the flag.
void SyncTreeDevice::SetCommsActive(bool on)
{
    if (auto* link = hidLink(connection))
    {
        if (on)
            link->Start();
        else
        {
            link->Stop();
            commsActive.set(false);
        }
        return;
    }
    if (!on)
        commsActive.set(false);
}

void SyncTreeDevice::OnSyncEnabledChanged(bool enabled)
{
    if (!enabled)
    {
        SetCommsActive(false);
        syncListener.Detach();
        client.removeChangeListener(this);
        return;
    }
    // The listeners are in place before comms start, so they are ready for the full tree's
    // announcement. With no target set yet, connection is null and the loop starts nothing;
    // OnTargetChanged does it later, when it finds syncEnabled true.
    SetCommsActive(true);
    syncListener.Attach();
    client.addChangeListener(this);
    const auto& all = client.getConnections();
    for (size_t i = 0; connection != nullptr && i < all.size(); ++i)
        if (all[i] == connection)
            client.startComms(i);
}

void SyncTreeDevice::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The client announces every full tree, whichever console sent it.
    if (client.synced && IsCurrentLink())
        commsActive.set(true);
}

void SyncTreeDevice::OnCommsStopped()
{
    if (IsCurrentLink())
        commsActive.set(false);
}

void SyncTreeDevice::OnTransferModeChanging(TransferModeType v)
{
    // The path is copied out before the property is cleared. For /Volumes/DISK/pads the volume to
    // eject is /Volumes/DISK. This comes before the tree write, so the eject is requested before
    // the new mode is sent.
    if (const auto path = volumePath.get(); path.isNotEmpty())
    {
        volumePath.set(juce::String());
        // The path is the claimed folder ("Mixara", "pads") at the volume's
        // root; the ejector wants the mount point itself. Anything but an
        // absolute path names no mounted folder, so nothing is ejected.
        if (juce::File::isAbsolutePath(path))
        {
            const auto mount = juce::File(path).getParentDirectory().getFullPathName().toStdString();
            if (environment.ejector != nullptr)
                ejectVolume(mount, *environment.ejector);
            else
                ejectVolume(mount);
        }
    }
    // The tree reports the write back at once, while the property still holds
    // the old value; that report is this very change, not a new one.
    const juce::ScopedValueSetter<bool> writing(writingTransferMode, true);
    transferModeSync.SetNow(v);
}

void SyncTreeDevice::OnOutputMultiModeChanged(OutputMultiModeType v)
{
    // This runs on changed, not changing, so the property already holds the new value when the
    // tree reports the write; no guard flag is used.
    output.outputMultiMode.SetNow(v);
}

// After registering, the current tree values are pushed through the same handlers, so the session
// properties match the tree even if nothing changes later.
void SyncTreeDevice::SyncListener::Attach()
{
    device.transferModeSync.AddListener(this);
    device.output.outputMultiMode.AddListener(this);
    device.usbHostSync.AddListener(this);
    OnChanged(static_cast<SyncPropertyBase<TransferModeType>&>(device.transferModeSync));
    OnChanged(static_cast<SyncPropertyBase<OutputMultiModeType>&>(device.output.outputMultiMode));
    OnChanged(static_cast<SyncPropertyBase<int>&>(device.usbHostSync));
}

void SyncTreeDevice::SyncListener::Detach()
{
    device.transferModeSync.RemoveListener(this);
    device.output.outputMultiMode.RemoveListener(this);
    device.usbHostSync.RemoveListener(this);
}

// Skipped while OnTransferModeChanging writes; its scoped setter restores the flag on return, so
// later changes from the console pass.
void SyncTreeDevice::SyncListener::OnChanged(SyncPropertyBase<TransferModeType>&)
{
    if (!device.writingTransferMode)
        device.transferMode.set(device.transferModeSync.Get());
}

void SyncTreeDevice::SyncListener::OnChanged(SyncPropertyBase<OutputMultiModeType>&)
{
    device.outputMultiMode.set(device.output.outputMultiMode.Get());
}

void SyncTreeDevice::SyncListener::OnChanged(SyncPropertyBase<int>&)
{
    device.usbHostMode.set(device.usbHostSync.Get());
}
