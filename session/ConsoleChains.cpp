// The chains of the consoles: their tables' walks, compiled here once, and
// the one rule beside the tables in ConsoleChainTables.h: a console's
// processing record hands its apply request on to the session record.
#include "session/ConsoleChainTables.h"

namespace chains {

constinit const FamilyLinks<MixaraStudio, SessionInfo, MixaraStudioTable> mixaraStudioLinks = compiled();
constinit const FamilyLinks<Tidel, SessionInfo, TidelTable> tidelLinks = compiled();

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
