// The streaming console's presentation-mode information. Built once by the
// main component as a hidden child, shown and hidden through its show signal.
//
// Stand-in: it lacks the window and the information page.
#pragma once

#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

namespace MxSyncTypes {
struct MiscSystem;
} // namespace MxSyncTypes

class PresentInfoPopup final : public RequestedPopup
{
public:
    PresentInfoPopup(Property_Base<bool>& interactionEnabled, sigslot::signal<bool>& presentInfoRequest,
                     MxSyncTypes::MiscSystem& miscSystem)
        : RequestedPopup("PresentInfoPopup", &interactionEnabled)
    {
        juce::ignoreUnused(presentInfoRequest, miscSystem);
    }
};
