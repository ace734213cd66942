#include "app/popups/UnrecognizedUSBMicPopup.h"

#include "app/popups/PopupLooks.h"
#include "common/ThreadChecks.h"
#include "sync/records/ConsoleRecords.h"

UnrecognizedUSBMicPopup::UnrecognizedUSBMicPopup(SyncMultiClient& client, Property_Base<bool>& interactionEnabled)
    : RequestedPopup("Unrecognized USB Mic Popup", &interactionEnabled, PopupLooks::channel)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    miscSystem = std::make_unique<MxSyncTypes::MiscSystem>(client);
    content = std::make_unique<UnrecognizedUSBMicComponent>(show);
    setContent(content.get());
    // No first look: only a change to true opens the notice.
    lastFlag = miscSystem->usbHostUnspportedFirmware.Get();
    miscSystem->usbHostUnspportedFirmware.AddListener(this);
}

UnrecognizedUSBMicPopup::~UnrecognizedUSBMicPopup()
{
    miscSystem->usbHostUnspportedFirmware.RemoveListener(this);
    setContent(nullptr);
}

void UnrecognizedUSBMicPopup::OnChanged(SyncPropertyBase<bool>& property)
{
    ORVANE_ASSERT_MESSAGE_THREAD();
    const bool flag = property.Get();
    const bool raised = flag && !lastFlag;
    lastFlag = flag;
    if (raised)
        show(true);
}
