// The streaming console's presentation-mode information over the whole
// window. Built once by the main component as a hidden child, shown and
// hidden through its show signal, which also clears the interaction flag
// while it is open; Escape leaves it open. Message thread only.
#pragma once

#include "app/popups/PopupLooks.h"
#include "app/popups/PresentInfoComp.h"
#include "common/Property.h"
#include "common/sigslot.h"
#include "ui/common/RequestedPopup.h"

#include <memory>

class PresentInfoPopup final : public RequestedPopup
{
public:
    // presentInfoRequest: the pages' request; the main component passes it
    // on to the show signal.
    PresentInfoPopup(Property_Base<bool>& interactionEnabled, sigslot::signal<bool>& presentInfoRequest,
                     MxSyncTypes::MiscSystem& miscSystem)
        : RequestedPopup({}, &interactionEnabled, PopupLooks::presentInfo)
    {
        juce::ignoreUnused(presentInfoRequest);
        content = std::make_unique<PresentInfoComp>(show, miscSystem);
        setContent(content.get());
    }
    ~PresentInfoPopup() override { setContent(nullptr); }

    std::unique_ptr<PresentInfoComp> content;
};
