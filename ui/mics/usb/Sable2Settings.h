// The Sable 2 microphone's page: pad, input level, high-pass filter,
// high-frequency boost and direct monitor. See UsbSettingsPage.
#pragma once

#include "ui/mics/usb/UsbSettingsPage.h"

class Sable2Settings final : public UsbSettingsPage
{
public:
    explicit Sable2Settings(OrvaneSession& session);
    ~Sable2Settings() override;

    static const RowSpec rowTable[5];
};
