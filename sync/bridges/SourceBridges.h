// The links of a console's input sources: each SourceInfo of a device object
// follows its INPUTSOURCE node and the first MIX node of its block; the
// second USB port's record also follows the console's USB host setting.
// The links exist only while the bridge is enabled, and every enabling
// rebuilds them and copies the console's values to the session side.
#pragma once

#include "records/ConsoleModels.h"
#include "sync/bridges/SyncTreePropertyBridge.h"

#include <memory>

class SourceSyncTreeBridgeBase
{
public:
    SourceSyncTreeBridgeBase(SyncMultiClient& client, SourceInfo& source, int index);
    virtual ~SourceSyncTreeBridgeBase();
    SourceSyncTreeBridgeBase(const SourceSyncTreeBridgeBase&) = delete;
    SourceSyncTreeBridgeBase& operator=(const SourceSyncTreeBridgeBase&) = delete;

    virtual void OnEnabledChanged(bool on);

    Property_Base<bool> enabled { false };

protected:
    // Connects enabled to OnEnabledChanged; derived constructors call it last.
    void ConnectEnabled();

    SyncMultiClient& client;
    SourceInfo& source;
    const int index; // the INPUTSOURCE node, or no node for a number out of range
    std::unique_ptr<SyncTreePropertyBridge<int, int>> digitalGainBridge;

private:
    sigslot::scoped_connection enabledLink;
};

class SourceSyncTreeBridge : public SourceSyncTreeBridgeBase
{
public:
    // streamingLayout: 10 MIX nodes per source (the streaming console) instead of 13.
    SourceSyncTreeBridge(SyncMultiClient& client, SourceInfo& source, int index, bool streamingLayout);
    ~SourceSyncTreeBridge() override;

    void OnEnabledChanged(bool on) override;

    static int mixIndex(int source, bool streamingLayout);

    SyncProperty<MxSyncTypes::Mix::LevelWithAnchorT> mixLevelWithAnchor;
    SyncProperty<bool> mixLink;

private:
    void DropLinks();

    std::unique_ptr<SyncTreePropertyBridge<float, MxSyncTypes::Mix::LevelWithAnchorT>> levelBridge;
    std::unique_ptr<SyncTreePropertyBridge<bool, bool>> linkBridge;
    std::unique_ptr<SyncTreePropertyBridge<bool, int>> powerBridge;
    std::unique_ptr<SyncTreePropertyBridge<bool, bool>> phaseFlipBridge;
    std::unique_ptr<SyncTreePropertyBridge<int, int>> instrumentGainBridge;
    std::unique_ptr<SyncTreePropertyBridge<int, int>> microphoneGainBridge;
    std::unique_ptr<SyncTreePropertyBridge<int, InputComboType>> microphoneTypeBridge;
};

// The input of the console's second USB port (source 9).
class Usb2HostedSyncTreeBridge : public SourceSyncTreeBridgeBase
{
public:
    Usb2HostedSyncTreeBridge(SyncMultiClient& client, SourceInfo& source);
    ~Usb2HostedSyncTreeBridge() override;

    void OnEnabledChanged(bool on) override;

private:
    std::unique_ptr<SyncTreePropertyBridge<int, int>> usbHostBridge;
};
