// The rating asked for after a call on the console. Built once by the main
// component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window, the call slots it follows, the rating queue
// and the rating page; it never opens itself when a call ends.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

class SyncMultiClient;

class SIPCallRatingPopup final : public RequestedPopup
{
public:
    explicit SIPCallRatingPopup(SyncMultiClient& client) : RequestedPopup("SIPCallRatingPopup")
    {
        juce::ignoreUnused(client);
    }
};
