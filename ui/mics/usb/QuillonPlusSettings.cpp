#include "ui/mics/usb/QuillonPlusSettings.h"

#include "common/ThreadChecks.h"
#include "session/OrvaneSession.h"

QuillonPlusSettings::QuillonPlusSettings(OrvaneSession& s) : StandInPage(standInHeight), session(s)
{
    saveConnection = saveRequested.connect([this] { OnSaveRequested(); });
}

QuillonPlusSettings::~QuillonPlusSettings() = default;

void QuillonPlusSettings::OnSaveRequested()
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    session.GetDevice(targetDevice.get()).quillonPlus.processingRequest();
}
