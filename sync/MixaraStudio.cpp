#include "sync/MixaraStudio.h"

MixaraStudio::MixaraStudio(SyncMultiClient& c, HidDevices& devices, SyncTreeDeviceEnvironment env)
    : SyncTreeDevice(c, devices, env)
{
    usb2Bridge = std::make_unique<Usb2HostedSyncTreeBridge>(client, sources[hostedSource]);
    channel9Bridge = std::make_unique<ChannelSyncTreeBridge>(client, processing[hostedChannel], hostedChannel);
    guiBridge = std::make_unique<GuiSyncTreeBridge>(client, eqModes);
    for (int i = 0; i < sourceCount; ++i)
        sourceBridges[static_cast<size_t>(i)] = std::make_unique<SourceSyncTreeBridge>(client, sources[static_cast<size_t>(i)], i, false);
    for (int k = 0; k < channelCount; ++k)
        channelBridges[static_cast<size_t>(k)] = std::make_unique<ChannelSyncTreeBridge>(client, processing[static_cast<size_t>(k)], k);
    commsLink = commsActive.changed.connect(&MixaraStudio::OnFullSyncChanged, this);
}

MixaraStudio::~MixaraStudio()
{
    commsLink.disconnect();
    for (auto& b : sourceBridges)
        b.reset();
    for (auto& b : channelBridges)
        b.reset();
    usb2Bridge.reset();
    channel9Bridge.reset();
    guiBridge.reset();
}

// The order in which the bridges are switched: sources, channels, the
// second USB port's input, channel 9, the GUI.
template <typename F>
void MixaraStudio::forEachBridge(F&& f)
{
    for (auto& b : sourceBridges)
        f(b->enabled);
    for (auto& b : channelBridges)
        f(b->enabled);
    f(usb2Bridge->enabled);
    f(channel9Bridge->enabled);
    f(guiBridge->enabled);
}

void MixaraStudio::OnFullSyncChanged(bool synced)
{
    // Off and on again: every link is rebuilt on the new tree and the
    // console's values are copied into the model.
    forEachBridge([](Property_Base<bool>& enabled) { enabled.set(false); });
    if (synced)
        forEachBridge([](Property_Base<bool>& enabled) { enabled.set(true); });
}
