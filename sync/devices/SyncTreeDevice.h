// The common part of the console device objects. The session points one at
// a console's HID device through the target id; the object opens the
// device, gives the sync client one HID link per device id (made once,
// reused after), runs that link while the session has the console enabled,
// and reports through commsActive when the console's full tree is in. It
// also mirrors three SYSTEM/OUTPUT settings into session-side properties
// and ejects the console's storage volume before the transfer mode changes.
#pragma once

#include "common/Clock.h"
#include "engine/CommsTargeteable.h"
#include "records/ConsoleModels.h"
#include "sync/records/ConsoleRecords.h"
#include "sync/tree/SyncProperty.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <span>

class HidDeviceHandle;
namespace storage {
class VolumeEjector;
}

// What a console device object reaches of the system, replaceable in tests.
struct SyncTreeDeviceEnvironment
{
    Clock* clock = nullptr;                    // times the links' joiners; the system clock when null
    storage::VolumeEjector* ejector = nullptr; // the system's disk tools when null
};

class SyncTreeDevice : public CommsTargeteable, public juce::ChangeListener, public SyncMultiClient::Listener
{
public:
    SyncTreeDevice(SyncMultiClient& client, HidDevices& devices, SyncTreeDeviceEnvironment environment = {});
    ~SyncTreeDevice() override;

    // Whether the session wants this console's tree synchronised; the volume
    // scan lets a console claim a volume only while it is true.
    Property_Base<bool> syncEnabled { false };
    // "transferModeType" of SYSTEM, both ways.
    Property_Base<TransferModeType> transferMode {};
    // The console's mounted storage volume, "" when none; cleared on every
    // re-target and before every transfer-mode change (which ejects it).
    Property_Base<juce::String> volumePath;
    // True from the installation of this console's full tree until its link stops.
    Property_Base<bool> commsActive { false };
    // "outputMultiMode" of OUTPUT, both ways.
    Property_Base<OutputMultiModeType> outputMultiMode {};
    // "usbHostOnUsb2" of SYSTEM, from the tree only.
    Property_Base<int> usbHostMode { 0 };

    // Kept for the session's volume scan, which records here what it found
    // (1 a console volume, 2 a pad volume, and its path); nothing here acts
    // on them.
    Property_Base<int> storageKind { 0 };
    Property_Base<juce::String> storagePath;

    SyncMultiClient& client;
    std::shared_ptr<SyncMultiClient::Connection> connection;
    SyncProperty<TransferModeType> transferModeSync;
    MxSyncTypes::Output output;
    MxSyncTypes::MiscSystem miscSystem;
    SyncProperty<int> usbHostSync;

    void OnTargetChanged(int id);
    void OnSyncEnabledChanged(bool enabled);
    // Switches the HID link on or off; off always clears commsActive.
    void SetCommsActive(bool on);

    // A full tree was installed: comms are active if it came over this link.
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    // The client's comms stopped: if they ran over this link, so did ours.
    void OnCommsStopped() override;

    // Whether the client's current comms run over this device's link.
    bool IsCurrentLink() const;

protected:
    // A console class's session-side model, as its bridges see it.
    struct BridgedModel
    {
        std::span<SourceInfo> sources;                     // the inputs, then the second USB port's input
        std::span<const int> consoleSources;               // the console's source number of each input
        bool streamingLayout = false;                      // 10 MIX nodes per source instead of 13
        std::span<ChannelProcessingProperties> processing; // channels 0, 1, ..., then channel 9
        GUIInfo& gui;
    };

    // The bridges every console has, built switched off. A console class
    // builds them once its model exists and drops them before the model goes.
    void BuildBridges(const BridgedModel& model);
    // Every bridge off, or on, in this order: the sources, the channels, the
    // second USB port's input, channel 9, the GUI.
    void SwitchBridges(bool on);
    // Destroys the bridges, in the order they are switched.
    void DropBridges();

private:
    struct Bridges;

    class SyncListener : public SyncPropertyBase<TransferModeType>::Listener,
                         public SyncPropertyBase<OutputMultiModeType>::Listener,
                         public SyncPropertyBase<int>::Listener
    {
    public:
        explicit SyncListener(SyncTreeDevice& d) : device(d) {}
        void OnChanged(SyncPropertyBase<TransferModeType>&) override;
        void OnChanged(SyncPropertyBase<OutputMultiModeType>&) override;
        void OnChanged(SyncPropertyBase<int>&) override;
        void Attach();
        void Detach();

    private:
        SyncTreeDevice& device;
    };

    void OnTransferModeChanging(TransferModeType v);
    void OnOutputMultiModeChanged(OutputMultiModeType v);
    void StartCommsOnThisLink();

    SyncTreeDeviceEnvironment environment;
    SyncListener syncListener;
    std::unique_ptr<HidDeviceHandle> deviceHandle;
    bool writingTransferMode = false;
    std::vector<sigslot::scoped_connection> links;
    std::unique_ptr<Bridges> bridges;
};
