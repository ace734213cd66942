// The device object of the flagship and the compact console (the same for
// both): the console's session-side model and the bridges that keep it
// equal to the console tree while its full tree is in.
#pragma once

#include "sync/ChannelBridges.h"
#include "sync/GuiBridge.h"
#include "sync/SourceBridges.h"
#include "sync/SyncTreeDevice.h"

#include <array>
#include <memory>

class MixaraStudio : public SyncTreeDevice
{
public:
    static constexpr int sourceCount = 19;
    static constexpr int channelCount = 9;
    static constexpr int hostedSource = 19;  // index in sources of the second USB port's input
    static constexpr int hostedChannel = 9;  // index in processing, and the CHANNEL node, of its processing

    MixaraStudio(SyncMultiClient& client, HidDevices& devices, SyncTreeDeviceEnvironment environment = {});
    ~MixaraStudio() override;

    // Sources 0 to 18, then the second USB port's input.
    std::array<SourceInfo, sourceCount + 1> sources;
    // Channels 0 to 8, then channel 9 (the hosted device's processing).
    std::array<ChannelProcessingProperties, channelCount + 1> processing;
    GUIInfo eqModes;

    void OnFullSyncChanged(bool synced);

private:
    template <typename F>
    void forEachBridge(F&& f);

    std::array<std::unique_ptr<SourceSyncTreeBridge>, sourceCount> sourceBridges;
    std::unique_ptr<Usb2HostedSyncTreeBridge> usb2Bridge;
    std::array<std::unique_ptr<ChannelSyncTreeBridge>, channelCount> channelBridges;
    std::unique_ptr<ChannelSyncTreeBridge> channel9Bridge;
    std::unique_ptr<GuiSyncTreeBridge> guiBridge;
    sigslot::scoped_connection commsLink;
};
