/*
 * Gives UsbSettingsPage its rows and adds the store round trip. saveRequested leads to a
 * processingRequest on the target's record, and the outcome returns through processingResult,
 * where a false result raises settingsChanged again.
 */
#include "ui/mics/usb/QuillonPlusSettings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"
#include "ui/mics/usb/FindDeviceRecord.h"

const UsbSettingsPage::RowSpec QuillonPlusSettings::rowTable[6] = {
    { "INPUT_LEVEL", "", Control::inputLevel, 0, 0.0f },
    { "HPF", "", Control::highPass, 0, 0.0f },
    { "NOISE_GATE", "", Control::switchButton, 0, 0.2f, Setting::noiseGate },
    { "COMPRESSOR", "", Control::switchButton, 0, 0.15f, Setting::compressor },
    { "AIRGLOW", "", Control::switchButton, 0, 0.2f, Setting::airglow },
    { "DEEPWELL", "", Control::switchButton, 0, 0.2f, Setting::deepwell },
};

QuillonPlusSettings::QuillonPlusSettings(OrvaneSession& s)
    : UsbSettingsPage(s, BaseSessionInfo::QuillonPlus, rowTable, true)
{
    saveConnection = saveRequested.connect([this] { OnSaveRequested(); });
}

QuillonPlusSettings::~QuillonPlusSettings() = default;

void QuillonPlusSettings::OnBound(SessionInfo& record)
{
    // The lambda captures the page, so the connection is handed to keepBinding instead of being
    // dropped.
    keepBinding(record.quillonPlus.processingResult.connect([this](bool stored) {
        if (!stored)
            settingsChanged();
    }));
}

void QuillonPlusSettings::OnSaveRequested()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    // The target is looked up at each request, so the store goes to the device selected now.
    if (auto* record = FindDeviceRecord(session, targetDevice.get()))
        record->quillonPlus.processingRequest();
}
