/*
 * Describes the page as a table of rows and hands it to UsbSettingsPage along with the device
 * kind.
 */
#include "ui/mics/usb/KarstMiniSettings.h"

// Inputs are numbered 1 and 2 here, with 0 on rows not tied to one.
const UsbSettingsPage::RowSpec KarstMiniSettings::rowTable[6] = {
    { "Mode", "", Control::switchButton, 0, 0.0f, Setting::channelMode },
    { "INPUT_LEVEL", " 1", Control::inputLevel, 1, 0.0f },
    { "INPUT_LEVEL", " 2", Control::inputLevel, 2, 0.0f },
    { "HPF1", "", Control::highPass, 1, 0.0f },
    { "HPF2", "", Control::highPass, 2, 0.0f },
    { "DIRECT_MONITOR", "", Control::directMonitor, 0, 0.0f },
};

KarstMiniSettings::KarstMiniSettings(OrvaneSession& s) : UsbSettingsPage(s, BaseSessionInfo::KarstMini, rowTable, false)
{
}

KarstMiniSettings::~KarstMiniSettings() = default;
