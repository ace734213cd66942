// The Airlet 2 system's page (receiver and transmitter).
//
// Stand-in: the base's rows alone, its own controls and bindings to come.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"

class Airlet2Settings final : public Airlet2SettingsBase
{
public:
    Airlet2Settings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                    Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 112, true, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    Airlet2DiskFormatter& diskFormatter;
};
