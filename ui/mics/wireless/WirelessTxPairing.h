// One of a receiver's two transmitter rows in the settings page's header:
// the paired transmitter's state and its pairing button.
//
// Stand-in: it binds to no device and paints the page's background.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/StandInPage.h"

class OrvaneSession;

class WirelessTxPairing final : public StandInPage
{
public:
    // index: the transmitter, 0 or 1.
    WirelessTxPairing(OrvaneSession& session, int index) : StandInPage(0), session(session), index(index) {}

    Property_Base<BaseSessionInfo::UID> targetDevice;

    OrvaneSession& session;
    const int index;
};
