#include "ui/mics/usb/QuillonPlusSettings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"

const UsbSettingsPage::RowSpec QuillonPlusSettings::rowTable[6] = {
    { "INPUT_LEVEL", "", Control::inputLevel, 0, 0.0f },  { "HPF", "", Control::highPass, 0, 0.0f },
    { "NOISE_GATE", "", Control::switchButton, 0, 0.2f }, { "COMPRESSOR", "", Control::switchButton, 0, 0.15f },
    { "AIRGLOW", "", Control::switchButton, 0, 0.2f },    { "DEEPWELL", "", Control::switchButton, 0, 0.2f },
};

QuillonPlusSettings::QuillonPlusSettings(OrvaneSession& s) : UsbSettingsPage(s, rowTable, true)
{
    saveConnection = saveRequested.connect([this] { OnSaveRequested(); });
}

QuillonPlusSettings::~QuillonPlusSettings() = default;

void QuillonPlusSettings::OnSaveRequested()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    session.GetDevice(targetDevice.get()).quillonPlus.processingRequest();
}
