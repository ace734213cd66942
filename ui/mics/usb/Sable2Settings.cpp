/*
 * Supplies the shared USB page with a five-row table; passing false makes the switches'
 * descriptions follow their shown value, while binding and clicks stay in the base class.
 */
#include "ui/mics/usb/Sable2Settings.h"

const UsbSettingsPage::RowSpec Sable2Settings::rowTable[5] = {
    { "-6_DB_PAD", "", Control::switchButton, 0, 0.19f, Setting::pad },
    { "INPUT_LEVEL", "", Control::inputLevel, 0, 0.0f },
    { "HPF", "", Control::highPass, 0, 0.0f },
    { "HF_BOOST", "", Control::switchButton, 0, 0.275f, Setting::hfBoost },
    { "DIRECT_MONITOR", "", Control::directMonitor, 0, 0.0f },
};

Sable2Settings::Sable2Settings(OrvaneSession& s) : UsbSettingsPage(s, BaseSessionInfo::Sable2, rowTable, false) {}

Sable2Settings::~Sable2Settings() = default;
