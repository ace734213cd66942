// The Minnow system's page (receiver and transmitter) on the wireless base.
//
// Stand-in beyond its construction: it binds to no device and lays out
// nothing; the base paints the background at a fixed height.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"

class MinnowSettings final : public Airlet2SettingsBase
{
public:
    MinnowSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                   Property_Base<bool>& interactionEnabled);
    ~MinnowSettings() override;
};
