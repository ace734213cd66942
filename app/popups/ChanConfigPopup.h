// The channel configuration of the two mixer consoles. Built once by the main
// component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window, its own selected-channel record and both
// console pages; it does not follow the current device.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"

class HidDevices;
class OrvanePropertyEngine;
class SyncMultiClient;

class ChanConfigPopup final : public RequestedPopup
{
public:
    ChanConfigPopup(SyncMultiClient& client, Property_Base<BaseSessionInfo::UID>& currentDevice,
                    OrvanePropertyEngine& propertyEngine, HidDevices& hid, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("ChanConfigPopup", &interactionEnabled)
    {
        juce::ignoreUnused(client, currentDevice, propertyEngine, hid);
    }
};
