// The streaming console's device information. Built once by the main component
// as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window and the information it binds from the console
// tree.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

class SyncMultiClient;

class TidelInfoPop final : public RequestedPopup
{
public:
    TidelInfoPop(SyncMultiClient& client, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("TidelInfoPop", &interactionEnabled)
    {
        juce::ignoreUnused(client);
    }
};
