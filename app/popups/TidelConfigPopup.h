// The channel configuration of the streaming console; shown while a channel is
// selected (the selected channel is 0 or more). Built once by the main
// component as a hidden child.
//
// Stand-in: it lacks the window, the input, processing and processor pages and
// the leave-advanced confirmation.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"

class OrvanePropertyEngine;
class SyncMultiClient;
namespace MxSyncTypes {
struct Radio;
struct FxPresets;
} // namespace MxSyncTypes

class TidelConfigPopup final : public RequestedPopup
{
public:
    // selectedChannel: the channel whose configuration is open, -1 for none.
    TidelConfigPopup(SyncMultiClient& client, Property_Base<int>& selectedChannel, OrvanePropertyEngine& propertyEngine,
                     MxSyncTypes::Radio& radio, MxSyncTypes::FxPresets& presets,
                     Property_Base<BaseSessionInfo::UID>& currentDevice, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("Tidel Channel Configuration", &interactionEnabled)
    {
        juce::ignoreUnused(client, propertyEngine, radio, presets, currentDevice);
        channelConnection = selectedChannel.changed.connect([this](int n) { show(n >= 0); });
    }

private:
    sigslot::scoped_connection channelConnection;
};
