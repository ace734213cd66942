// The one rule of the console chains: a console's processing record hands its
// apply request on to the session record. The links are the tables in
// DeviceChains.h.
#include "session/DeviceChains.h"

namespace chains {

void forwardDeviceApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record)
{
    // Storing the forwarder ends one that an earlier chain left.
    device.applyLink = device.applyRequest.connect([&record] { record.applyRequest(); });
}

void endDeviceApplyRequestForward(AllAudioFxParams* device, AllAudioFxParams&)
{
    if (device != nullptr)
        device->applyLink.disconnect();
}

} // namespace chains
