// The forwarded request signals of the USB microphones; their links are the
// tables in DeviceChains.h.
#include "session/DeviceChains.h"

namespace chains {

void forwardApplyRequest(AllAudioFxParams& device, AllAudioFxParams& record)
{
    // Storing the forwarder ends one that an earlier chain left.
    record.applyLink = record.applyRequest.connect([&device] { device.applyRequest(); });
}

void endApplyRequestForward(AllAudioFxParams*, AllAudioFxParams& record)
{
    record.applyLink.disconnect();
}

void forwardProcessingRequest(QuillonPlus& device, SessionInfo& info)
{
    info.quillonPlus.processingRequestLink =
        info.quillonPlus.processingRequest.connect([&device] { device.processingRequest(); });
}

void endProcessingRequestForward(QuillonPlus*, SessionInfo& info)
{
    info.quillonPlus.processingRequestLink.disconnect();
}

} // namespace chains
