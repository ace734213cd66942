#include "ui/mics/wireless/MinnowSettings.h"

// The Minnow rows on the base's variant 137, without its optional row.
MinnowSettings::MinnowSettings(OrvaneSession& s, sigslot::signal<>& diagnosticsRequest,
                               Property_Base<UID>& pendingDevice, Property_Base<bool>& interactionEnabled)
    : Airlet2SettingsBase(s, diagnosticsRequest, pendingDevice, 137, false, interactionEnabled)
{
}

MinnowSettings::~MinnowSettings() = default;
