// The Sable 2 microphone's page: its rows of caption and control, bound to the
// record of its target device.
//
// Stand-in beyond its construction: it binds to no device and lays out
// nothing; it paints the background at a fixed height.
#pragma once

#include "common/Property.h"
#include "session/BaseSessionInfo.h"
#include "ui/mics/controls/StandInPage.h"

class OrvaneSession;

class Sable2Settings final : public StandInPage
{
public:
    static constexpr int standInHeight = 200;

    explicit Sable2Settings(OrvaneSession& session);
    ~Sable2Settings() override;

    // Set by the settings page: the device shown, none while hidden.
    Property_Base<BaseSessionInfo::UID> targetDevice;

private:
    OrvaneSession& session;
};
