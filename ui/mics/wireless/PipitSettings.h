// The Pipit receiver's page; it changes its own height while shown.
//
// Stand-in: the base's background at a fixed height, no rows, no bindings.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"

class PipitSettings final : public Airlet2SettingsBase
{
public:
    PipitSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                  Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 0, true, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    Airlet2DiskFormatter& diskFormatter;
};
