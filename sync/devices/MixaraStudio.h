// The device object of the flagship and the compact console (the same for
// both): the console's session-side model and the bridges that keep it
// equal to the console tree while its full tree is in.
#pragma once

#include "sync/devices/SyncTreeDevice.h"

#include <array>

class MixaraStudio : public SyncTreeDevice
{
public:
    static constexpr int sourceCount = 19;
    static constexpr int channelCount = 9;
    static constexpr int hostedSource = 19;  // index in sources of the second USB port's input
    static constexpr int hostedChannel = 9;  // index in processing, and the CHANNEL node, of its processing
    // The console's source numbers of the inputs, in record order.
    static constexpr std::array<int, sourceCount> consoleSources = [] {
        std::array<int, sourceCount> numbers {};
        for (int i = 0; i < sourceCount; ++i)
            numbers[static_cast<size_t>(i)] = i;
        return numbers;
    }();

    MixaraStudio(SyncMultiClient& client, HidDevices& devices, SyncTreeDeviceEnvironment environment = {});
    ~MixaraStudio() override;

    // Sources 0 to 18, then the second USB port's input.
    std::array<SourceInfo, sourceCount + 1> sources;
    // Channels 0 to 8, then channel 9 (the hosted device's processing).
    std::array<ChannelProcessingProperties, channelCount + 1> processing;
    GUIInfo eqModes;

    void OnFullSyncChanged(bool synced);

private:
    sigslot::scoped_connection commsLink;
};
