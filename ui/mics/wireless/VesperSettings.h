// The page of the Vesper, Sedge and Airlet receivers and transmitters; it changes its own height while shown.
//
// Stand-in: the base's rows alone, its own controls and bindings to come.
#pragma once

#include "ui/mics/wireless/Airlet2SettingsBase.h"
#include "ui/mics/wireless/WirelessWarningLookAndFeel.h"

class VesperSettings final : public Airlet2SettingsBase
{
public:
    VesperSettings(OrvaneSession& session, sigslot::signal<>& diagnosticsRequest, Property_Base<UID>& pendingDevice,
                   Airlet2DiskFormatter& diskFormatter, Property_Base<bool>& interactionEnabled)
        : Airlet2SettingsBase(session, diagnosticsRequest, pendingDevice, 223, true, interactionEnabled),
          diskFormatter(diskFormatter)
    {
    }

    // Its warnings' and confirmations' look.
    using LookAndFeel = WirelessWarningLookAndFeel;
    // The receiver's output gain modes in a call-out.
    class GainModePopover;
    // The Vesper receiver's timecode block.
    class TimeCodePanel;

    Airlet2DiskFormatter& diskFormatter;
};
