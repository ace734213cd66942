// The Quillon Plus microphone's page: input level, high-pass filter and the
// four processing switches, and the store of its settings in the
// microphone. See UsbSettingsPage.
#pragma once

#include "ui/mics/usb/UsbSettingsPage.h"

class QuillonPlusSettings final : public UsbSettingsPage
{
public:
    explicit QuillonPlusSettings(OrvaneSession& session);
    ~QuillonPlusSettings() override;

    static const RowSpec rowTable[6];

    // Raised by the owner: the microphone stores its current settings.
    sigslot::signal_st<> saveRequested;
    // Raised after every change the user makes on the page.
    sigslot::signal_st<> settingsChanged;

private:
    void OnSwitchChanged() override { settingsChanged(); }
    // The target's record asks its device to store (the session's default
    // record, which has none, when there is no target).
    void OnSaveRequested();

    sigslot::scoped_connection saveConnection;
};
