#include "ui/mics/usb/Sable2Settings.h"

const UsbSettingsPage::RowSpec Sable2Settings::rowTable[5] = {
    { "-6_DB_PAD", "", Control::switchButton, 0, 0.19f },
    { "INPUT_LEVEL", "", Control::inputLevel, 0, 0.0f },
    { "HPF", "", Control::highPass, 0, 0.0f },
    { "HF_BOOST", "", Control::switchButton, 0, 0.275f },
    { "DIRECT_MONITOR", "", Control::directMonitor, 0, 0.0f },
};

Sable2Settings::Sable2Settings(OrvaneSession& s) : UsbSettingsPage(s, rowTable, false) {}

Sable2Settings::~Sable2Settings() = default;
