// The notice that a microphone on a console's USB port has firmware the
// console does not fully support, over the right-hand area. It opens when
// the console's flag for it becomes true (not for a flag already true when
// it is built); "Dismiss" closes it and leaves the flag. Built once by the
// main component as a hidden child, shown and hidden through its show
// signal, which also clears the interaction flag while it is open; Escape
// leaves it open. Message thread only.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "sync/tree/SyncProperty.h"
#include "ui/common/RequestedPopup.h"
#include "ui/mics/usb/UnrecognizedUSBMicComponent.h"

#include <memory>

class SyncMultiClient;
namespace MxSyncTypes {
struct MiscSystem;
} // namespace MxSyncTypes

class UnrecognizedUSBMicPopup final : public RequestedPopup, private SyncPropertyBase<bool>::Listener
{
public:
    UnrecognizedUSBMicPopup(SyncMultiClient& client, Property_Base<bool>& interactionEnabled);
    ~UnrecognizedUSBMicPopup() override;

    std::unique_ptr<MxSyncTypes::MiscSystem> miscSystem;
    std::unique_ptr<UnrecognizedUSBMicComponent> content;

private:
    void OnChanged(SyncPropertyBase<bool>& property) override;

    bool lastFlag = false;
};
