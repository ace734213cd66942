// The rules of the wireless units connected over USB; their links are the
// tables in DeviceChains.h.
#include "session/DeviceChains.h"

namespace chains {

void forceUncompressedRecording(WirelessRecMode&, SessionInfo& info)
{
    const auto force = [&info] {
        const int mode = info.recordingMode.get();
        if (mode == 1 || mode == 3)
            info.recordingQuality.set(1);
    };
    info.recordingMode.changed.connect([force](WirelessTxDevice::RecordingModeType) { force(); });
    info.recordingQuality.changed.connect([force](unsigned char) { force(); });
}

void endForcedUncompressedRecording(WirelessRecMode*, SessionInfo& info)
{
    // The slots are kept nowhere: they go with every post-change slot of the
    // two members, as the table's own drop takes them anyway.
    info.recordingMode.changed.disconnect_all();
    info.recordingQuality.changed.disconnect_all();
}

void forwardTimecodeRequest(VesperRx& device, SessionInfo& info)
{
    // Storing it ends an earlier chain's forwarder.
    info.vesperRequestLink = info.vesperRequest.connect([&device] { device.timecodeRequest(); });
}

void endTimecodeRequestForward(VesperRx*, SessionInfo& info)
{
    info.vesperRequestLink.disconnect();
}

} // namespace chains
