// The Airlet 2 system's page (receiver and transmitter).
//
// Stand-in: the base's background at a fixed height, no rows, no bindings.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"

class Airlet2Settings final : public Airlet2SettingsBase
{
public:
    Airlet2Settings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                    Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 0, true, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    Airlet2DiskFormatter& diskFormatter;
};
