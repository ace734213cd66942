// The lockout shown while a console resets itself; it only shows and hides,
// and leaves the interaction flag alone. Built once by the main component as a
// hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window and its progress content; it does not open on
// the console's reset-request flag or follow the device coming back.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "session/BaseSessionInfo.h"
#include "ui/common/RequestedPopup.h"

class OrvaneSession;
namespace MxSyncTypes {
struct SystemUpdate;
} // namespace MxSyncTypes

class ResetDeviceLockout final : public RequestedPopup
{
public:
    ResetDeviceLockout(OrvaneSession& session, Property_Base<BaseSessionInfo::UID>& currentDevice,
                       MxSyncTypes::SystemUpdate& systemUpdate)
        : RequestedPopup("ResetDeviceLockout")
    {
        juce::ignoreUnused(session, currentDevice, systemUpdate);
    }
};
