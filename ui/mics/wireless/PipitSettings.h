// The Pipit receiver's page; it changes its own height while shown.
//
// Stand-in: the base's rows alone, its own controls and bindings to come.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

class PipitSettings final : public Airlet2SettingsBase
{
public:
    PipitSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                  Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 160, false, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    // Its warnings' and confirmations' look.
    using LookAndFeel = WirelessWarningLookAndFeel;

    Airlet2DiskFormatter& diskFormatter;
};
