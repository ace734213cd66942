// The Pipit receiver's page; it changes its own height while shown.
//
// Stand-in: the base's background at a fixed height, no rows, no bindings.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

class PipitSettings final : public Airlet2SettingsBase
{
public:
    PipitSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                  Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 0, true, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    // Its warnings' and confirmations' look.
    using LookAndFeel = WirelessWarningLookAndFeel;

    Airlet2DiskFormatter& diskFormatter;
};
