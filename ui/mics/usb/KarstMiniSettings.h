// The Karst Mini interface's page: its mode, both inputs' levels and
// high-pass filters, and the direct monitor of both channels. In stereo
// mode input 2 follows input 1. See UsbSettingsPage.
#pragma once

#include "ui/mics/usb/UsbSettingsPage.h"

class KarstMiniSettings final : public UsbSettingsPage
{
public:
    explicit KarstMiniSettings(OrvaneSession& session);
    ~KarstMiniSettings() override;

    // Caption keys, controls and inputs, in row order.
    static const RowSpec rowTable[6];
};
