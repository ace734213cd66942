// The overlay over the whole window that hosts the processing setup of the
// USB microphones and the small interface; it is visible exactly while its
// shown property is true and leaves the interaction flag alone. Built once
// by the main component as a hidden child, its content when first shown.
// Message thread only.
#pragma once

#include "app/popups/PopupLooks.h"
#include "common/MadeOnFirstUse.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"
#include "ui/mics/usb/AudioSetupComponent.h"

#include <memory>

class OrvaneSession;

class AudioSetupOverlay final : public RequestedPopup
{
public:
    AudioSetupOverlay(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& settingsDevice);
    ~AudioSetupOverlay() override;

    Property_Base<bool> shown { false };
    MadeOnFirstUse<AudioSetupComponent> content;

private:
    void aboutToShow() override { content.get(); }

    sigslot::scoped_connection shownConnection;
};
