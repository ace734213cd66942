// The warning before a console's factory reset. Built once by the main
// component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window and its warning with the Continue and Cancel
// buttons.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

namespace MxSyncTypes {
struct SystemUpdate;
} // namespace MxSyncTypes

class ResetTreeDevicePop final : public RequestedPopup
{
public:
    ResetTreeDevicePop(MxSyncTypes::SystemUpdate& systemUpdate, Property_Base<bool>& interactionEnabled)
        : RequestedPopup("ResetTreeDevicePop", &interactionEnabled)
    {
        juce::ignoreUnused(systemUpdate);
    }
};
