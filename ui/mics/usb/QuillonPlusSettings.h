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
    // Raised after every processing change the user makes on the page, and
    // again when a store failed, since what the user changed is then still
    // not kept by the microphone.
    sigslot::signal_st<> settingsChanged;

private:
    void OnProcessingChanged() override { settingsChanged(); }
    void OnBound(SessionInfo& record) override;
    // The target's record asks its device to store; without a record
    // nothing is sent.
    void OnSaveRequested();

    sigslot::scoped_connection saveConnection;
};
